// Which contacts are with a station in Japan: the DXCC entity when the source gave one, else the
// call sign's prefix. The HAMLOG writers choose the zone and the DX flag by it.
#pragma once

#include <string_view>

#include "contact/contact.h"

namespace logxfer {

// DXCC's number for Japan.
inline constexpr int japan_dxcc = 339;

// The prefixes of Japan: JA-JS, 7J-7N and 8J-8N; but JD1 is Ogasawara or Minami Torishima,
// two entities of their own.
constexpr bool japan_call(std::string_view call) {
  if (call.size() < 2) return false;
  const char first = call[0];
  const char second = call[1];
  if (first == 'J') return second >= 'A' && second <= 'S' && call.substr(0, 3) != "JD1";
  if (first == '7' || first == '8') return second >= 'J' && second <= 'N';
  return false;
}

constexpr bool in_japan(const contact& c) {
  return c.dxcc != 0 ? c.dxcc == japan_dxcc : japan_call(c.call);
}

}  // namespace logxfer
