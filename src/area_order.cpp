#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "area_table.h"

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

int compare_area_codes(const char* a, const char* b) { return compare_codes(a, b); }

std::uint64_t area_code_number(const char* code) {
  std::uint64_t number = 0;
  std::size_t i = 0;
  for (; i < area_code_length && code[i] != '\0'; ++i) {
    number = number << 8 | static_cast<unsigned char>(code[i]);
  }
  return number << (8 * (area_code_length - i));
}

int compare_area_entries(const area_entry* a, const area_entry* b, std::int16_t sort_key_offset) {
  const auto key = [sort_key_offset](const area_entry* e) -> const char* {
    const auto offset = static_cast<std::size_t>(sort_key_offset);
    // The offset lies behind the end of a shorter text: such a text sorts as the empty text.
    if (std::memchr(e->text, '\0', offset) != nullptr) return "";
    return e->text + offset;
  };
  return std::strcmp(key(a), key(b));
}

void sort_area_table(area_table& table, std::int16_t n, std::int16_t sort_key_offset) {
  assert(sort_key_offset >= 0 && static_cast<std::size_t>(sort_key_offset) <= area_text_max);
  std::span<area_entry*> pointers = table.pointers(n);
  std::sort(pointers.begin(), pointers.end(),
            [sort_key_offset](const area_entry* a, const area_entry* b) {
              return compare_area_entries(a, b, sort_key_offset) < 0;
            });
}

std::int16_t find_area(const area_table& table, const char* area_key, std::int16_t lo,
                       std::int16_t hi) {
  // Each comparison is one of two numbers; the key is made a number once.
  return search(table.code_numbers(), area_code_number(area_key), lo, hi);
}

}  // namespace logxfer
