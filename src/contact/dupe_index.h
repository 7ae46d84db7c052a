// The index that finds duplicate contacts: for each contact already seen, the hash of what makes
// two contacts one (call with its portable part, band, mode), its start to the minute and its
// number, twelve bytes each. A database of 1,000,000 records takes about 15 MB; the records
// themselves are not kept.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "contact/contact.h"

namespace logxfer {

// Minutes from 1 January 1900, 00:00 UTC.
std::uint32_t minutes_since_1900(const contact_time& t);

class dupe_index {
 public:
  // Room for n entries, so that an index of a database's records is made with one allocation.
  void reserve(std::size_t n);

  // key: the contact's call, band and mode as one text. number: the record or contact it
  // stands for (not 0).
  void add(std::string_view key, std::uint32_t minute, std::uint32_t number);

  // The number of an entry of the same key whose start is at most window minutes away from
  // minute, or 0 when there is none. Several match: the first one found.
  std::uint32_t find(std::string_view key, std::uint32_t minute, std::uint32_t window) const;

  std::size_t size() const { return count_; }

 private:
  void grow(std::size_t slots);
  std::size_t slot_of(std::uint64_t hash) const;

  // Open addressing with linear probing: a slot is empty when its number is 0.
  std::vector<std::uint64_t> keys_;  // the key's hash (37 bits) and the minute (27 bits)
  std::vector<std::uint32_t> numbers_;
  std::size_t count_ = 0;
};

}  // namespace logxfer
