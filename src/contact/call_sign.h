// SPDX-License-Identifier: MIT
// A call sign with its portable part behind a slash, "JA1ABC/3", as the text forms (ADIF, HAMLOG
// CSV) write it, and the split of such a text into the contact's call and portable part.
#pragma once

#include <string>
#include <string_view>

#include "contact/contact.h"

namespace logxfer {

// The longest portable part: one to three characters, as HAMLOG's POTBL holds (/3, /P, /QRP,
// /KH6).
inline constexpr std::size_t portable_part_max = 3;

struct call_parts {
  std::string_view call;
  std::string_view portable;
};

// One to three characters behind the last slash, with a call before it, are the portable part;
// anything else ("KH6/JA1ABC", "JA1ABC/", "/3") is one call.
constexpr call_parts split_call_text(std::string_view text) {
  const std::size_t slash = text.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return {text, {}};
  const std::size_t after = text.size() - slash - 1;
  if (after < 1 || after > portable_part_max) return {text, {}};
  return {text.substr(0, slash), text.substr(slash + 1)};
}

// The call, then "/" and the portable part when there is one.
inline void append_call_with_portable(std::string& out, const contact& c) {
  out.append(c.call);
  if (!c.portable.empty()) out.append("/").append(c.portable);
}

}  // namespace logxfer
