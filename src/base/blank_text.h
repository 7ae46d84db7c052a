// SPDX-License-Identifier: MIT
// Texts of fixed-width fields without the blanks around them. A zero byte counts as a blank: the
// old program ended a field's text at one and filled the rest with blanks.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace logxfer {

constexpr bool is_field_blank(char c) { return c == ' ' || c == '\0'; }

// The text without the blanks and zero bytes at its ends. Fields are mostly blanks at their
// ends, which are passed over eight at a time.
inline std::string_view trim_blanks(std::string_view text) {
  constexpr std::uint64_t eight_blanks = 0x2020202020202020;
  const char* begin = text.data();
  const char* end = begin + text.size();
  while (end - begin >= 8) {
    std::uint64_t word;
    std::memcpy(&word, end - 8, 8);
    if (word != eight_blanks) break;
    end -= 8;
  }
  while (end > begin && is_field_blank(end[-1])) --end;
  while (begin < end && is_field_blank(*begin)) ++begin;
  return {begin, static_cast<std::size_t>(end - begin)};
}

// The text without the spaces at its ends, for texts in which a zero byte is data: a station
// log's decoded texts, a mode's name.
constexpr std::string_view trim_spaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The text without the white space a value typed on a line carries: spaces and tabs before it;
// spaces, tabs and the line break behind it (an ADIF value a program ended with CR LF).
constexpr std::string_view trim_line_space(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                           text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace logxfer
