// SPDX-License-Identifier: MIT
// A call sign with its portable part behind a slash, "JA1ABC/3", or a prefix before it,
// "VK9/VK3TKB", as the text forms (ADIF, HAMLOG CSV) write it, and the split of such a text into
// the contact's call and portable part.
#pragma once

#include <string>
#include <string_view>

#include "base/ascii.h"
#include "contact/contact.h"

namespace logxfer {

// The longest portable part: one to three characters, as HAMLOG's POTBL holds (/3, /P, /QRP,
// /KH6).
inline constexpr std::size_t portable_part_max = 3;
// The longest prefix written before a call ("VP2E/W1AW").
inline constexpr std::size_t call_prefix_max = 4;

// A part that says where the station works from, and so goes before the call: letters with a
// digit ("VK9", "KH0", "JD1") or letters alone, a country's prefix ("DL", "F"); not a call area
// digit alone, nor portable, mobile, maritime or aeronautical mobile, low power.
constexpr bool is_call_prefix(std::string_view part) {
  // The marks are told in either case: the call is put in capitals after the split.
  if (part.empty() || same_letters(part, "P") || same_letters(part, "M") ||
      same_letters(part, "MM") || same_letters(part, "AM") || same_letters(part, "QRP")) {
    return false;
  }
  bool letter = false;
  for (char c : part) {
    const bool is_letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!is_letter && (c < '0' || c > '9')) return false;
    letter |= is_letter;
  }
  return letter;
}

struct call_parts {
  std::string_view call;
  std::string_view portable;
  bool portable_first = false;  // the portable part came before the call ("VK9/VK3TKB")
  // A part behind the call as well as the prefix ("P" of DL/JA1ABC/P).
  std::string_view behind = {};
};

// One to three characters behind the last slash, with a call before it, are the portable part
// ("JA1ABC/3", "JA1ABC/KH6"); else one to four characters before the only slash, with a call
// after it, are a prefix ("VK9/VK3TKB", "DL/JA1ABC"); a prefix, a call and one to three
// characters between two slashes are the prefix with the part behind ("DL/JA1ABC/P"); anything
// else ("JA1ABC/", "/3", "JA1ABC/KH6/P") is one call, or one call and the last part.
constexpr call_parts split_call_text(std::string_view text) {
  const std::size_t slash = text.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return {text, {}};
  const std::size_t after = text.size() - slash - 1;
  const std::size_t first = text.find('/');
  if (first != slash && after >= 1 && after <= portable_part_max && first <= call_prefix_max &&
      text.find('/', first + 1) == slash && slash - first - 1 > portable_part_max &&
      is_call_prefix(text.substr(0, first))) {
    return {text.substr(first + 1, slash - first - 1), text.substr(0, first), true,
            text.substr(slash + 1)};
  }
  if (after >= 1 && after <= portable_part_max) {
    return {text.substr(0, slash), text.substr(slash + 1)};
  }
  if (after > portable_part_max && slash <= call_prefix_max && text.find('/') == slash &&
      is_call_prefix(text.substr(0, slash))) {
    return {text.substr(slash + 1), text.substr(0, slash), true};
  }
  return {text, {}};
}

// The call with its portable part, behind a slash, or before it for a prefix (with the part
// behind the call that came with it).
inline void append_call_with_portable(std::string& out, const contact& c) {
  if (c.portable.empty()) {
    out.append(c.call);
  } else if (c.portable_first) {
    out.append(c.portable).append("/").append(c.call);
    if (!c.portable_behind.empty()) out.append("/").append(c.portable_behind);
  } else {
    out.append(c.call).append("/").append(c.portable);
  }
}

}  // namespace logxfer
