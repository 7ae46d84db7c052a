// SPDX-License-Identifier: MIT
// The order of the area table: the comparison of codes that the order check makes, and the
// sort of a table found out of order, which moves entry pointers only.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "area/area_table.h"

namespace logxfer {

// The C string comparisons compare bytes as unsigned char, which is the order the table is
// kept in.

namespace {

// strncmp(a, b, area_code_length) as a loop of its own.
inline int compare_codes(const char* a, const char* b) {
  for (std::size_t i = 0; i < area_code_length; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
    if (x == '\0') return 0;
  }
  return 0;
}

}  // namespace

int compare_area_codes(const char* a, const char* b) { return compare_codes(a, b); }

int compare_area_entries(const area_entry* a, const area_entry* b) {
  return std::strcmp(a->text, b->text);
}

void sort_area_table(area_table& table) {
  std::span<area_entry*> pointers = table.pointers();
  std::sort(pointers.begin(), pointers.end(), [](const area_entry* a, const area_entry* b) {
    return compare_area_entries(a, b) < 0;
  });
}

}  // namespace logxfer
