// SPDX-License-Identifier: MIT
// The index that finds duplicate contacts: for each contact already seen, the hash of what makes
// two contacts one (call with its portable part, band, mode), its start to the minute and its
// number, twelve bytes each. The entries added before the first find (a database's records) are
// kept in one array of exactly their number, sorted at that find: a database of 1,000,000
// records takes 12 MB. The entries added after it (the input's own contacts, whose number is not
// known beforehand) go into 1,024 parts by their hash, each a sorted run in blocks of 32 entries
// and a short tail of the newest entries, merged into it when full: 1,000,000 of them take about
// 13 MB. The records themselves are not kept.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "contact/contact.h"

namespace logxfer {

// Minutes from 1 January 1900, 00:00 UTC.
std::uint32_t minutes_since_1900(const contact_time& t);

class dupe_index {
 public:
  // Room for n entries before the first find, so that an index of a database's records is made
  // with one allocation and no room to spare.
  void reserve(std::size_t n);

  // key: the contact's call, band and mode as one text. number: the record or contact it
  // stands for (not 0).
  void add(std::string_view key, std::uint32_t minute, std::uint32_t number);

  // The number of an entry of the same key whose start is at most window minutes away from
  // minute, or 0 when there is none. Several match: one added before the first find, of those
  // the lowest number; else the lowest number of the later ones.
  std::uint32_t find(std::string_view key, std::uint32_t minute, std::uint32_t window);

  std::size_t size() const { return sorted_.size() + count_; }

 private:
  // The key's hash (37 bits) above the minute (27 bits), and the number, in twelve bytes.
  struct entry {
    std::uint32_t high, low, number;
    std::uint64_t key() const { return std::uint64_t{high} << 32 | low; }
  };

  // The later entries in parts by their hash. A part's entries lie in blocks of a few, taken in
  // turn from slabs that are never freed, so that a part grows without a copy and no room is
  // left between the parts: at most one block of each part and one slab stand unused.
  static constexpr int part_bits = 10;
  static constexpr std::uint32_t block_entries = 32;
  static constexpr std::uint32_t slab_blocks = 1024;
  struct part {
    // The part's blocks, holding its first sorted_count entries in the order of their keys.
    std::vector<entry*> blocks;
    std::uint32_t sorted_count = 0;
    // Then its newest entries, at most tail_limit in the order they came, in tails_.
    std::uint32_t tail_count = 0;
  };
  // The tails of all parts lie together, so that they stay in the cache.
  static constexpr std::uint32_t tail_limit = 32;
  static entry& at(entry* const* blocks, std::uint32_t i) {
    return blocks[i / block_entries][i % block_entries];
  }
  void merge_tail(part& p, entry* tail);
  // The first of the part's sorted entries whose key is key or more (sorted_count if none).
  static std::uint32_t first_at_least(const part& p, std::uint64_t key);
  // The part of a hash: its low bits (the sorted entries' buckets take its top bits).
  static std::size_t part_of(std::uint64_t hash) {
    return hash & ((std::size_t{1} << part_bits) - 1);
  }
  std::size_t bucket_of(std::uint64_t key) const;

  // The entries added before the first find, in the order of their keys from then on.
  std::vector<entry> sorted_;
  bool sealed_ = false;
  // Where in sorted_ the keys of each value of their top bucket_bits_ bits begin (one more at
  // the end), so that a find searches a bucket of about 16 entries, not the whole array: the
  // keys are hashes, spread evenly.
  std::vector<std::uint32_t> bucket_starts_;
  int bucket_bits_ = 0;
  std::vector<part> parts_;
  std::unique_ptr<entry[]> tails_;
  std::vector<std::unique_ptr<entry[]>> slabs_;
  std::uint32_t slab_blocks_used_ = slab_blocks;
  std::size_t count_ = 0;
};

}  // namespace logxfer
