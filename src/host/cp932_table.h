// SPDX-License-Identifier: MIT
// The program's own table of code page 932 (Shift-JIS with the NEC and IBM extensions and the
// user-defined area), for a host whose C library has no converter for it (the browser page):
// the same bytes both ways as glibc's iconv gives, from which tools/make_cp932_table wrote it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace logxfer {

// A pair's lead byte is 0x81 to 0x9F or 0xE0 to 0xFC, its trail byte 0x40 to 0xFC.
inline constexpr int cp932_lead_count = 31 + 29;
inline constexpr int cp932_first_trail = 0x40;
inline constexpr int cp932_trail_count = 0xFC - cp932_first_trail + 1;

// The row of a lead byte in cp932_pairs, -1 for a byte that leads no pair.
constexpr int cp932_lead_index(unsigned char b) {
  return b >= 0x81 && b <= 0x9F ? b - 0x81 : b >= 0xE0 && b <= 0xFC ? 31 + (b - 0xE0) : -1;
}

struct cp932_written_as {
  std::uint16_t code_point;
  std::uint16_t code;  // one byte below 0x100, 0xFFFF for a character refused
};

extern const std::uint16_t cp932_single[256];
extern const bool cp932_single_taken[256];
extern const std::uint16_t cp932_pairs[cp932_lead_count * cp932_trail_count];
extern const cp932_written_as cp932_exceptions[];
extern const std::size_t cp932_exception_count;

// Appends the UTF-8 of the code page's bytes; false, appending nothing, when any of them is no
// character of it (a lone lead byte included).
bool cp932_table_to_utf8(std::string_view cp932, std::string& out);
// Appends the code page's bytes for UTF-8 text; false, appending nothing, when a character has
// none or the text is no UTF-8.
bool cp932_table_from_utf8(std::string_view utf8, std::string& out);

}  // namespace logxfer
