// SPDX-License-Identifier: MIT
// A hash from area code numbers to the places of entries in the table's storage: the lookup of
// the record loop makes one probe, or a few, where the binary search makes up to 13 dependent
// steps through the table, and it reaches the entry's text from its place without a step
// through the entry pointers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logxfer {

class area_code_index {
 public:
  void clear();
  // Adds a code number (area_code_number, 48 bits) that is not in the index yet, with a place,
  // 0 to 7,999.
  void add(std::uint64_t code_number, std::int16_t place);

  // The place added with the code number, or -1 when it was not added.
  std::int16_t find(std::uint64_t code_number) const {
    for (std::size_t i = home(code_number);; i = (i + 1) % slot_count) {
      const std::uint64_t slot = slots_[i];
      if (slot == empty) return -1;
      if (slot >> place_bits == code_number) return static_cast<std::int16_t>((slot & 0xFFFF) - 1);
    }
  }

  // Asks for the slot where find's probes for the code number start to be brought into the
  // cache, without waiting for it: a lookup made a little later then finds it there.
  void prefetch(std::uint64_t code_number) const { __builtin_prefetch(&slots_[home(code_number)]); }

 private:
  // Four times as many slots as a table has entries (7,999 at most), so that most searches meet
  // their code or an empty slot at the first probe, and every search meets an empty one in the
  // end.
  static constexpr int slot_bits = 15;
  static constexpr std::size_t slot_count = std::size_t{1} << slot_bits;
  static_assert(slot_count >= 4 * 7999);
  // A slot holds the code number in its high 48 bits and the place + 1 in its low 16: one
  // 8-byte read per probe. 0 is an empty slot.
  static constexpr int place_bits = 16;
  static constexpr std::uint64_t empty = 0;

  // Where a code's probes start: the top bits of the code times an odd constant (2^64 divided by
  // the golden ratio), which spreads codes that differ only in their last digits.
  static std::size_t home(std::uint64_t code_number) {
    return static_cast<std::size_t>((code_number * 0x9E3779B97F4A7C15ull) >> (64 - slot_bits));
  }

  std::uint64_t slots_[slot_count] = {};
};

}  // namespace logxfer
