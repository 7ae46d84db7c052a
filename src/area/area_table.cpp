// SPDX-License-Identifier: MIT
// The area table's storage: the one allocation of its places, the entry pointers, the count,
// and the code numbers and the code index the lookups read.
#include "area/area_table.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>
#include <new>

namespace logxfer {

bool area_table::obtain_storage() {
  if (storage_) return true;
  // Value-initialised, so that every place holds a terminated (empty) text from the start.
  storage_.reset(new (std::nothrow) area_entry[area_places]());
  if (!storage_) return false;
  for (std::int16_t i = 0; i < area_places; ++i) entries_[i] = &storage_[i];
  std::fill(std::begin(name_lengths_), std::end(name_lengths_), std::uint8_t{0});
  count_ = 0;
  changed();
  return true;
}

void area_table::set_text(std::int16_t i, const char* text, std::size_t length) {
  assert(has_storage() && i >= 0 && i < area_places);
  if (length > area_text_max) length = area_text_max;
  if (const void* zero = std::memchr(text, '\0', length)) {
    length = static_cast<std::size_t>(static_cast<const char*>(zero) - text);
  }
  changed();
  char* place = entries_[i]->text;
  std::memcpy(place, text, length);
  place[length] = '\0';
  name_lengths_[entries_[i] - storage_.get()] =
      static_cast<std::uint8_t>(length > area_code_length ? length - area_code_length : 0);
}

void area_table::set_count(std::int16_t n) {
  assert(n >= 0 && n <= area_entries_max);
  if (n != count_) code_index_stale_ = true;
  count_ = n;
}

std::span<area_entry*> area_table::pointers() {
  assert(has_storage());
  changed();
  return {entries_, static_cast<std::size_t>(count_)};
}

const std::uint64_t* area_table::code_numbers() const {
  if (code_numbers_stale_) {
    for (std::int16_t i = 0; i < area_places; ++i) {
      code_numbers_[i] = has_storage() ? area_code_number(text(i)) : 0;
    }
    code_numbers_stale_ = false;
  }
  return code_numbers_;
}

void area_table::make_code_index() const {
  code_index_.clear();
  const std::uint64_t* codes = code_numbers();
  for (std::int16_t i = 0; i < count_; ++i) {
    if (code_index_.find(codes[i]) >= 0) continue;  // a code met before
    // Of several entries with one code, the one the binary search meets first. The search
    // misses a code only in a table out of order, which a run never searches.
    const std::int16_t found = find_area(*this, text(i));
    if (found < 0) continue;
    const auto place = static_cast<std::int16_t>(entries_[found] - storage_.get());
    code_index_.add(codes[i], place);
  }
  code_index_stale_ = false;
}

const char* area_table::indexed_text(std::uint64_t code_number) const {
  const std::int16_t place = code_index().find(code_number);
  return place < 0 ? nullptr : storage_[place].text;
}

std::string_view area_table::indexed_name(std::uint64_t code_number) const {
  const std::int16_t place = code_index().find(code_number);
  if (place < 0) return {};
  return {storage_[place].text + area_code_length, name_lengths_[place]};
}

}  // namespace logxfer
