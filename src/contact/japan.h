// SPDX-License-Identifier: MIT
// Stations in Japan: DXCC entity 339, which the call sign's prefix tells, and the JARL
// prefecture number and JCC/JCG code that a HAMLOG area code holds for them.
#pragma once

#include <string_view>

#include "contact/call_sign.h"
#include "contact/contact.h"

namespace logxfer {

inline constexpr int dxcc_japan = 339;

// JA-JS, 7J-7N and 8J-8N are Japan; JD1 is Ogasawara or Minami-Torishima, two other entities.
// The call is the call sign without its portable part, in capitals.
constexpr bool is_japanese_call(std::string_view call) {
  if (call.size() < 2) return false;
  const char first = call[0];
  const char second = call[1];
  if (first == 'J') {
    if (second < 'A' || second > 'S') return false;
    return !(second == 'D' && call.size() > 2 && call[2] == '1');
  }
  return (first == '7' || first == '8') && second >= 'J' && second <= 'N';
}

// A station in Japan by its call and portable part: a prefix says where it works from ("JA/W1AW"
// is in Japan, "JD1/JA1ABC" and "KH2/JA1ABC" are not); else a Japanese call whose part keeps it
// there: none, a call area digit ("JA1ABC/3"), or portable, mobile or low power ("/P", "/M",
// "/QRP"). Any other part ("/MM") may put the station elsewhere.
constexpr bool is_station_in_japan(std::string_view call, std::string_view portable) {
  if (is_call_prefix(portable)) return is_japanese_call(portable);
  if (!is_japanese_call(call)) return false;
  if (portable.empty() || portable == "P" || portable == "M" || portable == "QRP") return true;
  for (char c : portable) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// A JCC or JCG number: 4 to 6 digits, the first two the prefecture, 01 to 47. Returns the
// prefecture's two digits, or an empty text when the code is no such number.
constexpr std::string_view prefecture_of_area_code(std::string_view code) {
  if (code.size() < 4 || code.size() > 6) return {};
  for (char c : code) {
    if (c < '0' || c > '9') return {};
  }
  const int prefecture = (code[0] - '0') * 10 + (code[1] - '0');
  if (prefecture < 1 || prefecture > 47) return {};
  return code.substr(0, 2);
}

// A contact with a station in Japan: the DXCC entity when the source gave one, else the call
// sign and the prefix it worked under. The HAMLOG writers choose the zone and the DX flag by it.
constexpr bool in_japan(const contact& c) {
  return c.dxcc != 0 ? c.dxcc == dxcc_japan : is_station_in_japan(c.call, c.portable);
}

}  // namespace logxfer
