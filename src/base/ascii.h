// SPDX-License-Identifier: MIT
// ASCII character tests and case folding for the texts of the logs: call signs, field names,
// markers. Bytes of 0x80 and over are never letters here: Shift-JIS and UTF-8 pass untouched.
#pragma once

#include <string>
#include <string_view>

namespace logxfer {

// A byte that prints as one ASCII character, the blank included.
constexpr bool is_printable_ascii(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
// A byte that may stand in a call sign, a code or a QSL route: printable and not a blank.
constexpr bool is_visible_ascii(unsigned char c) { return c > 0x20 && c < 0x7F; }

constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
// A text of one digit or more and nothing else.
constexpr bool all_ascii_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_ascii_digit(c)) return false;
  }
  return true;
}

constexpr char ascii_upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The same letters, in either case.
constexpr bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  }
  return true;
}

// The text in capitals, in the memory out has: clear and append, lighter than assign's road for
// a text that could overlap the string.
inline void assign_upper(std::string& out, std::string_view text) {
  out.clear();
  out.append(text.data(), text.size());
  for (char& c : out) c = ascii_upper(c);
}

}  // namespace logxfer
