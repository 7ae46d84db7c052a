// SPDX-License-Identifier: MIT
// HAMLOG CSV: the file HAMLOG for Windows imports and exports. Code page 932, CR LF line ends,
// no header row, one contact a line in sixteen columns. A field holding a comma, a double quote
// or a line break is quoted, its quotes doubled (RFC 4180); no other field is.
//
//   NO.  COLUMN     FORM
//    1   call       the call with its portable part: JA1ABC/3
//    2   date       YY/MM/DD, in the zone of the time
//    3   time       HH:MM and the zone: J (JST) or U (UTC)
//    4   his        the report given
//    5   my         the report received
//    6   freq       MHz: a band's own number (7, 14, 430, 1200) or the frequency, at most three
//                   decimals, no trailing zeros
//    7   mode       CW, SSB, FT8, FT4, ...
//    8   code       the area code (JCC, JCG, ku)
//    9   grid       the grid locator
//   10   qsl        three characters: the route (J the bureau, ...), the sent mark and the
//                   received mark, each a blank when not set
//   11   name
//   12   qth
//   13   remarks 1
//   14   remarks 2
//   15   dx flag    0 for a station in Japan, 8 for any other
//   16   (empty)
//
// Older exports end after remarks 2 or after the dx flag: a reader takes 14 to 16 columns.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace logxfer {

namespace csv_column {
inline constexpr std::size_t call = 0;
inline constexpr std::size_t date = 1;
inline constexpr std::size_t time = 2;
inline constexpr std::size_t his = 3;
inline constexpr std::size_t my = 4;
inline constexpr std::size_t freq = 5;
inline constexpr std::size_t mode = 6;
inline constexpr std::size_t code = 7;
inline constexpr std::size_t grid = 8;
inline constexpr std::size_t qsl = 9;
inline constexpr std::size_t name = 10;
inline constexpr std::size_t qth = 11;
inline constexpr std::size_t remarks1 = 12;
inline constexpr std::size_t remarks2 = 13;
// The dx flag and the empty column are written, never read: the flag follows the call.
}  // namespace csv_column

inline constexpr std::size_t csv_columns = 16;
inline constexpr std::size_t csv_min_columns = 14;

// The QSL column: route, sent mark, received mark.
inline constexpr std::size_t csv_qsl_width = 3;
inline constexpr char csv_mark = '*';

// The dx flag's values.
inline constexpr char csv_in_japan = '0';
inline constexpr char csv_abroad = '8';

// The bytes that make a field quoted wherever they stand in it: a comma, a double quote, a line
// break.
inline constexpr std::array<bool, 256> csv_quoted_bytes = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {',', '"', '\r', '\n'}) t[c] = true;
  return t;
}();

// A field as a CSV file holds it: quoted, its quotes doubled, where it holds one of those bytes;
// else as it stands.
inline void append_csv_field(std::string& out, std::string_view text) {
  bool quotes = false;
  for (const char c : text) quotes |= csv_quoted_bytes[static_cast<unsigned char>(c)];
  if (!quotes) {
    out += text;
    return;
  }
  out += '"';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace logxfer
