// SPDX-License-Identifier: MIT
// Writes src/host/cp932_table_data.cpp, the program's own table of code page 932, from this
// system's iconv: every code of one byte and every pair of a lead and a trail byte read as
// UTF-8, and every code point of the Basic Multilingual Plane written back, so that the table
// gives the bytes iconv gives both ways (the NEC and IBM rows, the user-defined area, the one-way
// mappings). Run it again only when the table is to follow another iconv:
//   make_cp932_table > src/host/cp932_table_data.cpp
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "host/cp932_table.h"

namespace {

using logxfer::cp932_lead_index;

// One conversion from the initial state; the code point of the UTF-8 or the code of the
// CP932 bytes, or -1 when iconv refuses or gives more than one character.
long convert(iconv_t cd, const std::string& in) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char out[8];
  char* src = const_cast<char*>(in.data());
  std::size_t src_left = in.size();
  char* put = out;
  std::size_t room = sizeof out;
  if (iconv(cd, &src, &src_left, &put, &room) == static_cast<std::size_t>(-1) || src_left != 0) {
    return -1;
  }
  const auto n = static_cast<std::size_t>(put - out);
  const auto* b = reinterpret_cast<const unsigned char*>(out);
  return n == 0 ? -1 : static_cast<long>(n == 1 ? b[0] : n == 2 ? b[0] << 8 | b[1] : -1);
}

long utf8_code_point(iconv_t to_utf8, const std::string& cp932) {
  iconv(to_utf8, nullptr, nullptr, nullptr, nullptr);
  char out[8];
  char* src = const_cast<char*>(cp932.data());
  std::size_t src_left = cp932.size();
  char* put = out;
  std::size_t room = sizeof out;
  if (iconv(to_utf8, &src, &src_left, &put, &room) == static_cast<std::size_t>(-1) ||
      src_left != 0) {
    return -1;
  }
  const auto* b = reinterpret_cast<const unsigned char*>(out);
  switch (put - out) {
    case 1:
      return b[0];
    case 2:
      return (b[0] & 0x1F) << 6 | (b[1] & 0x3F);
    case 3:
      return (b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F);
    default:
      return -1;  // beyond the BMP or more than one character: not in this code page
  }
}

std::string utf8_of(char32_t u) {
  std::string s;
  logxfer::put_utf8(s, u);
  return s;
}

void print_row(const std::uint16_t* values, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    std::printf("%s0x%04X,", i % 12 == 0 ? "\n    " : " ", values[i]);
  }
}

}  // namespace

int main() {
  iconv_t to_utf8 = iconv_open("UTF-8", "CP932");
  iconv_t from_utf8 = iconv_open("CP932", "UTF-8");
  if (to_utf8 == reinterpret_cast<iconv_t>(-1) || from_utf8 == reinterpret_cast<iconv_t>(-1)) {
    std::perror("iconv_open CP932");
    return 1;
  }
  std::uint16_t single[256] = {};
  bool single_taken[256] = {};
  for (int b = 0; b < 256; ++b) {
    const long u = utf8_code_point(to_utf8, std::string(1, static_cast<char>(b)));
    single_taken[b] = u >= 0;
    single[b] = static_cast<std::uint16_t>(u < 0 ? 0 : u);
  }
  std::vector<std::uint16_t> pairs(logxfer::cp932_lead_count * logxfer::cp932_trail_count);
  // The code a decoded character would be written back as by the table alone: the first code
  // that reads as it.
  std::map<long, long> first_code;
  for (int b = 0; b < 256; ++b) {
    if (single_taken[b]) first_code.emplace(single[b], b);
  }
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    const int row = cp932_lead_index(static_cast<unsigned char>(lead));
    if (row < 0) continue;
    for (int trail = logxfer::cp932_first_trail; trail <= 0xFC; ++trail) {
      const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
      const long u = utf8_code_point(to_utf8, code);
      if (u <= 0) continue;
      pairs[static_cast<std::size_t>(row * logxfer::cp932_trail_count + trail -
                                     logxfer::cp932_first_trail)] = static_cast<std::uint16_t>(u);
      first_code.emplace(u, lead << 8 | trail);
    }
  }
  // Where iconv writes a character otherwise than as its first code, or writes one that no
  // code reads as: {code point, code}, the code 0xFFFF when iconv refuses a character that
  // some code reads as.
  std::vector<std::pair<long, long>> exceptions;
  for (long u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u < 0xE000) continue;
    const long written = convert(from_utf8, utf8_of(u));
    const auto it = first_code.find(u);
    const long expected = it == first_code.end() ? -1 : it->second;
    if (written != expected) exceptions.emplace_back(u, written < 0 ? 0xFFFF : written);
  }

  std::printf(
      "// SPDX-License-Identifier: MIT\n"
      "// Code page 932 as glibc's iconv reads and writes it, written by tools/make_cp932_table;"
      "\n// do not edit by hand.\n"
      "#include \"host/cp932_table.h\"\n\nnamespace logxfer {\n\n"
      "// The code point of each single byte; cp932_single_taken tells the bytes that are one.\n"
      "const std::uint16_t cp932_single[256] = {");
  print_row(single, 256);
  std::printf("\n};\n\nconst bool cp932_single_taken[256] = {");
  for (int b = 0; b < 256; ++b) std::printf("%s%d,", b % 32 == 0 ? "\n    " : " ", single_taken[b]);
  std::printf(
      "\n};\n\n// The code point of each pair, by lead row and trail byte from 0x%02X; 0 for none."
      "\nconst std::uint16_t cp932_pairs[cp932_lead_count * cp932_trail_count] = {",
      logxfer::cp932_first_trail);
  for (int row = 0; row < logxfer::cp932_lead_count; ++row) {
    std::printf("\n    // row %d", row);
    print_row(&pairs[static_cast<std::size_t>(row * logxfer::cp932_trail_count)],
              logxfer::cp932_trail_count);
  }
  std::printf(
      "\n};\n\n// The characters written otherwise than as the first code that reads as them.\n"
      "const cp932_written_as cp932_exceptions[] = {");
  for (std::size_t i = 0; i < exceptions.size(); ++i) {
    std::printf("%s{0x%04lX, 0x%04lX},", i % 6 == 0 ? "\n    " : " ", exceptions[i].first,
                exceptions[i].second);
  }
  std::printf("\n};\nconst std::size_t cp932_exception_count = %zu;\n\n}  // namespace logxfer\n",
              exceptions.size());
  iconv_close(to_utf8);
  iconv_close(from_utf8);
  return 0;
}
