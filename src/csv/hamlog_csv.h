// SPDX-License-Identifier: MIT
// HAMLOG CSV: the file HAMLOG for Windows imports and exports. Code page 932, CR LF line ends,
// no header row, one contact a line in sixteen columns. A field holding a comma or a double quote
// is quoted, its quotes doubled (RFC 4180); no other field is. A line break inside a text is
// written as a blank, so that a contact is one line.
//
//   NO.  COLUMN     FORM
//    1   call       the call with its portable part: JA1ABC/3
//    2   date       YY/MM/DD, in the zone of the time; YYYY/MM/DD outside 1950-2049
//    3   time       HH:MM and the zone: J (JST) or U (UTC)
//    4   his        the report given: 599, 59, -04 (a signed report in two digits)
//    5   my         the report received
//    6   freq       a band's own text (135k, 7, 14, 430, 1200, 10G) or the frequency in MHz, no
//                   trailing zeros
//    7   mode       CW, SSB, FT8, FT4, ...
//    8   code       the area code (JCC, JCG, ku)
//    9   grid       the grid locator in capitals, 4 or 6 characters
//   10   qsl        three characters: the route (J the bureau, ...), the sent mark and the
//                   received mark, each a blank when not set
//   11   name
//   12   qth
//   13   remarks 1
//   14   remarks 2
//   15   dx flag    0 for a station in Japan, 8 for any other
//   16   (empty)
//
// Older exports end after remarks 2 or after the dx flag: a reader takes 14 to 16 columns. It
// also takes the shapes other programs write: times without the colon or with seconds, the zone
// Z, dates with one-digit months and days or four-digit years, CR alone as the line end, UTF-8.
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

// The widths of the texts HAMLOG for Windows' import takes, in bytes (a character of code page
// 932 is one or two), by column; a longer text is cut at a character boundary. The call is the
// call without its portable part: CALLS, 6, and the 14 HAMLOG keeps for the rest of a long call.
struct csv_width {
  std::size_t column;
  std::size_t bytes;
  const char* name;  // the summary's word for a text cut
};
inline constexpr csv_width csv_widths[] = {
    {csv_column::call, 20, "call"},
    {csv_column::his, 3, "his report"},
    {csv_column::my, 3, "my report"},
    {csv_column::freq, 7, "frequency"},
    {csv_column::mode, 4, "mode"},
    {csv_column::code, 6, "area code"},
    {csv_column::grid, 6, "grid"},
    {csv_column::name, 12, "name"},
    {csv_column::qth, 28, "QTH"},
    {csv_column::remarks1, 54, "remarks 1"},
    {csv_column::remarks2, 54, "remarks 2"},
};
constexpr csv_width csv_width_of(std::size_t column) {
  for (const csv_width& w : csv_widths) {
    if (w.column == column) return w;
  }
  return {column, 0, ""};
}

// The dx flag's values.
inline constexpr char csv_in_japan = '0';
inline constexpr char csv_abroad = '8';

// The bytes that make a field quoted wherever they stand in it: a comma, a double quote.
inline constexpr std::array<bool, 256> csv_quoted_bytes = [] {
  std::array<bool, 256> t{};
  for (unsigned char c : {',', '"'}) t[c] = true;
  return t;
}();

// A field as a CSV file holds it: quoted, its quotes doubled, where it holds one of those bytes;
// else as it stands. The text holds no line break: each writer makes its own of one first.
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
