// SPDX-License-Identifier: MIT
// The lookup of an area code in the table: a binary search over the entries' codes, each code
// made a number that orders as the codes do; and the same answers from the table's code index.
#include <cassert>
#include <cstdint>

#include "area/area_table.h"

namespace logxfer {

namespace {

// The binary search of find_area over the entries' code numbers, one level of the recursive
// search per pass: the same entries are compared in the same order as with the texts, so of
// several entries with the key's code the same one is found.
std::int16_t search(const std::uint64_t* codes, std::uint64_t key, std::int16_t lo,
                    std::int16_t hi) {
  while (lo <= hi) {
    assert(lo >= 0 && hi < area_places);
    // lo + hi is never negative, so the division rounds down.
    const auto mid = static_cast<std::int16_t>((lo + hi) / 2);
    const std::uint64_t code = codes[mid];
    if (code == key) return mid;
    // Which half comes next is a choice of values, not a branch: with the codes of a real log
    // the processor could not guess it, and a wrong guess at each step costs more than the
    // step.
    const int above = -static_cast<int>(code > key);  // all ones or all zeros
    hi = static_cast<std::int16_t>(((mid - 1) & above) | (hi & ~above));
    lo = static_cast<std::int16_t>((lo & above) | ((mid + 1) & ~above));
  }
  return -1;
}

}  // namespace

std::uint64_t area_code_number(const char* code) {
  std::uint64_t number = 0;
  std::size_t i = 0;
  for (; i < area_code_length && code[i] != '\0'; ++i) {
    number = number << 8 | static_cast<unsigned char>(code[i]);
  }
  return number << (8 * (area_code_length - i));
}

std::int16_t find_area(const area_table& table, const char* area_key) {
  // Each comparison is one of two numbers; the key is made a number once.
  return search(table.code_numbers(), area_code_number(area_key), 0,
                static_cast<std::int16_t>(table.count() - 1));
}

const char* find_area_text(const area_table& table, const char* area_key) {
  return table.indexed_text(area_code_number(area_key));
}

}  // namespace logxfer
