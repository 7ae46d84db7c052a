// SPDX-License-Identifier: MIT
#include "host/cp932_table.h"

#include <algorithm>
#include <vector>

#include "base/utf8.h"

namespace logxfer {

namespace {

// Code points to codes, sorted by code point: the first code that reads as each character,
// then the table's exceptions over them. Made once, at the first character written.
struct writing_table {
  // Sorted by code point with one entry for each once the constructor is done; the binary search
  // in code_of relies on both.
  std::vector<cp932_written_as> entries;

  writing_table() {
    // Single bytes go in first, then pairs by rising code, so where several codes read as one
    // character the lowest stands first and survives the removal of duplicates.
    for (int b = 0; b < 256; ++b) {
      if (cp932_single_taken[b]) {
        entries.push_back({cp932_single[b], static_cast<std::uint16_t>(b)});
      }
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      const int row = cp932_lead_index(static_cast<unsigned char>(lead));
      if (row < 0) continue;
      for (int t = 0; t < cp932_trail_count; ++t) {
        const std::uint16_t u = cp932_pairs[row * cp932_trail_count + t];
        // A zero in the pair table marks a pair with no character.
        if (u != 0) {
          entries.push_back({u, static_cast<std::uint16_t>(lead << 8 | (t + cp932_first_trail))});
        }
      }
    }
    // A stable sort keeps the first code of each character ahead of the later ones.
    std::stable_sort(entries.begin(), entries.end(), by_code_point);
    const auto same_character = [](const cp932_written_as& a, const cp932_written_as& b) {
      return a.code_point == b.code_point;
    };
    // std::unique drops only neighbours that are equal, so it must follow the sort.
    entries.erase(std::unique(entries.begin(), entries.end(), same_character), entries.end());
    // An exception replaces the code found or goes in at its sorted place; one with code 0xFFFF
    // makes code_of answer as for a character not in the table.
    for (std::size_t i = 0; i < cp932_exception_count; ++i) {
      const cp932_written_as& e = cp932_exceptions[i];
      auto at = std::lower_bound(entries.begin(), entries.end(), e, by_code_point);
      if (at != entries.end() && at->code_point == e.code_point) {
        at->code = e.code;
      } else {
        entries.insert(at, e);
      }
    }
  }

  static bool by_code_point(const cp932_written_as& a, const cp932_written_as& b) {
    return a.code_point < b.code_point;
  }

  // The code of a character, or 0xFFFF when it has none.
  std::uint16_t code_of(std::uint32_t u) const {
    // The cast below would cut a larger value short: 0x10041 would be looked up as 0x0041.
    if (u > 0xFFFF) return 0xFFFF;
    const cp932_written_as key{static_cast<std::uint16_t>(u), 0};
    const auto at = std::lower_bound(entries.begin(), entries.end(), key, by_code_point);
    // lower_bound may stop at the next higher character, so the match is checked.
    return at != entries.end() && at->code_point == u ? at->code : 0xFFFF;
  }
};

}  // namespace

bool cp932_table_to_utf8(std::string_view cp932, std::string& out) {
  // Gathered apart, so that a failure midway leaves out untouched.
  std::string text;
  for (std::size_t i = 0; i < cp932.size(); ++i) {
    const auto b = static_cast<unsigned char>(cp932[i]);
    const int row = cp932_lead_index(b);
    if (row < 0) {
      if (!cp932_single_taken[b]) return false;
      put_utf8(text, cp932_single[b]);
      continue;
    }
    if (i + 1 == cp932.size()) return false;
    const auto trail = static_cast<unsigned char>(cp932[++i]);
    // Keeps the index within the lead byte's row of 189: 0x82 0x40 is row 1, trail 0, index 189.
    if (trail < cp932_first_trail || trail > 0xFC) return false;
    const std::uint16_t u = cp932_pairs[row * cp932_trail_count + (trail - cp932_first_trail)];
    if (u == 0) return false;
    put_utf8(text, u);
  }
  out += text;
  return true;
}

bool cp932_table_from_utf8(std::string_view utf8, std::string& out) {
  static const writing_table table;
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    std::uint32_t u = 0;
    const std::size_t n = utf8_sequence(utf8, i, u);
    if (n == 0) return false;
    const std::uint16_t code = table.code_of(u);
    if (code == 0xFFFF) return false;
    // The lead byte goes first: 0x8140 becomes 0x81, 0x40, while a code up to 0xFF is one byte.
    if (code > 0xFF) bytes += static_cast<char>(code >> 8);
    bytes += static_cast<char>(code & 0xFF);
    i += n;
  }
  out += bytes;
  return true;
}

}  // namespace logxfer
