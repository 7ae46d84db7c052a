// SPDX-License-Identifier: MIT
// Shift-JIS text of the station log and the area table as UTF-8 for XML: each character
// converted by the host's code page 932, and whatever is no Shift-JIS character, or is a
// control character that XML 1.0 cannot carry, put as U+FFFD and counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/host_charset.h"

namespace logxfer {

// The byte classes of Shift-JIS, as the split below and the readers that keep such text use them.
constexpr bool is_shift_jis_half_width(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
constexpr bool is_shift_jis_first(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
constexpr bool is_shift_jis_second(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Appends the UTF-8 of text and returns how many of its bytes were not Shift-JIS text.
//
// The bytes are split into characters the way Shift-JIS builds them, the same on every host:
//   0x20-0x7E            one character, ASCII
//   0xA1-0xDF            one character, half-width katakana
//   0x81-0x9F, 0xE0-0xFC the first of two, the second 0x40-0x7E or 0x80-0xFC
// Every other byte (the control characters 0x01-0x1F and 0x7F, and 0x80, 0xA0, 0xFD-0xFF), a
// first byte without its second, and a pair the code page has no character for give one U+FFFD.
// The second byte of such a pair, when it is ASCII, is read again as a character of its own.
std::size_t append_shift_jis_as_utf8(std::string_view text, shift_jis_converter& converter,
                                     std::string& out);

// How many bytes of text fit in width without splitting a character: text itself when it is no
// longer, else the longest start of it that ends between two characters, split as above (a
// first byte followed by a valid second is one character of two bytes).
std::size_t shift_jis_fit(std::string_view text, std::size_t width);

}  // namespace logxfer
