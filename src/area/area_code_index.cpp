// SPDX-License-Identifier: MIT
#include "area/area_code_index.h"

#include <algorithm>
#include <cassert>
#include <iterator>

namespace logxfer {

void area_code_index::clear() { std::fill(std::begin(slots_), std::end(slots_), empty); }

void area_code_index::add(std::uint64_t code_number, std::int16_t place) {
  assert(code_number >> (64 - place_bits) == 0 && place >= 0 && find(code_number) < 0);
  std::size_t i = home(code_number);
  while (slots_[i] != empty) i = (i + 1) % slot_count;
  // The place is stored plus 1 so that code 0 at place 0 differs from an empty slot: code 5 at
  // place 0 becomes 0x50001.
  slots_[i] = code_number << place_bits | static_cast<std::uint64_t>(place + 1);
}

}  // namespace logxfer
