// SPDX-License-Identifier: MIT
// The index that finds duplicate contacts: for each contact already seen, the hash of what makes
// two contacts one (call with its portable part, band, mode), its start to the minute, its
// number and the place of that key's text, sixteen bytes each, and the key texts themselves. A
// hash match is only a candidate: it is a duplicate when the texts are the same key too, so that
// two calls whose hashes meet are never taken for one. The entries added before the first find
// (a database's records) are kept in one array of exactly their number, sorted at that find. The
// entries added after it (the input's own contacts, whose number is not known beforehand) go
// into 1,024 parts by their hash, each two sorted runs in blocks of 32 entries, the older and
// the recent, and a short tail of the newest entries: a full tail is merged into the recent run,
// and that, when it has grown to 256, into the older. The keys lie back to back in chunks of 1 MiB
// that never move, six bits a byte where their bytes allow: 1,000,000 contacts of keys like
// "JA1ABC/|20M|FT8" take about 30 MB.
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
  // hash_bits: how many bits of the key's hash place an entry (at most 37). Fewer make hashes
  // meet often, which a test uses to see that a match is always confirmed on the key itself.
  explicit dupe_index(int hash_bits = 37);

  // Room for n entries before the first find, so that an index of a database's records is made
  // with one allocation and no room to spare.
  void reserve(std::size_t n);

  // A key as the index takes it: its hash and the form its text is kept and compared in, made
  // once for the find and the add of the same contact.
  static constexpr std::size_t form_longest = 2 + 255;
  struct prepared_key {
    std::uint64_t hash = 0;
    std::size_t length = 0;
    char form[form_longest];
    std::string_view text() const { return {form, length}; }
  };
  prepared_key prepare(std::string_view key) const;

  // key: the contact's call, band and mode as one text. number: the record or contact it
  // stands for (not 0).
  void add(std::string_view key, std::uint32_t minute, std::uint32_t number) {
    add(prepare(key), minute, number);
  }
  void add(const prepared_key& key, std::uint32_t minute, std::uint32_t number);

  // The number of an entry of the same key whose start is at most window minutes away from
  // minute, or 0 when there is none. Several match: one added before the first find, of those
  // the lowest number; else the lowest number of the later ones.
  std::uint32_t find(std::string_view key, std::uint32_t minute, std::uint32_t window) {
    return find(prepare(key), minute, window);
  }
  std::uint32_t find(const prepared_key& key, std::uint32_t minute, std::uint32_t window);

  std::size_t size() const { return sorted_.size() + count_; }

 private:
  // The key's hash (37 bits) above the minute (27 bits), the number, and where the key's text
  // lies among keys_, in sixteen bytes.
  struct entry {
    std::uint32_t high, low, number, text_at;
    std::uint64_t key() const { return std::uint64_t{high} << 32 | low; }
  };

  // Two keys that stand for one contact: the only place that says what makes them the same.
  static bool same_key(std::string_view stored, std::string_view key) { return stored == key; }

  std::uint64_t hash_of(std::string_view key) const;
  // The form a key's text is kept and compared in, put at form; its length.
  static std::size_t form_of(std::string_view key, char* form);
  // The key's text kept (in its form), and where it lies; the text that lies at a place.
  std::uint32_t keep_text(std::string_view form);
  std::string_view text_at(std::uint32_t at) const;
  // An entry that stands for the key (in its kept form), not for another of the same hash.
  bool is_of(const entry& e, std::string_view key_form) const {
    return same_key(text_at(e.text_at), key_form);
  }

  // The later entries in parts by their hash. A part's entries lie in blocks of a few, taken in
  // turn from slabs that are never freed, so that a part grows without a copy and no room is
  // left between the parts: at most one block of each part and one slab stand unused.
  static constexpr int part_bits = 10;
  static constexpr std::uint32_t block_entries = 32;
  static constexpr std::uint32_t slab_blocks = 1024;
  // A run of entries in the order of their keys, in blocks.
  struct run {
    std::vector<entry*> blocks;
    std::uint32_t count = 0;
    // The latest minute of its entries: a log comes in the order of time, so that its
    // contacts' windows seldom reach back to them, and the search of them is passed over.
    std::uint32_t latest_minute = 0;
  };
  struct part {
    // The part's older entries, and the recent ones, merged into the older when there are
    // recent_limit: a merge moves the entries of the run it goes into, so that a full tail goes
    // into the short recent run, not the long one each time.
    run sorted;
    run recent;
    // Then its newest entries, at most tail_limit in the order they came, in tails_.
    std::uint32_t tail_count = 0;
  };
  // The tails of all parts lie together, so that they stay in the cache.
  static constexpr std::uint32_t tail_limit = 32;
  static entry& at(entry* const* blocks, std::uint32_t i) {
    return blocks[i / block_entries][i % block_entries];
  }
  static constexpr std::uint32_t recent_limit = 8 * tail_limit;
  void merge_tail(part& p, entry* tail);
  // The count entries of from (the blocks' or a tail's) merged into the run, behind its own of
  // equal keys.
  template <typename Entries>
  void merge_into(run& r, const Entries& from, std::uint32_t count);
  entry* take_block();
  // The first of the run's entries whose key is key or more (its count if none).
  static std::uint32_t first_at_least(const run& r, std::uint64_t key);
  // The lowest number, below lowest where it is not 0, of the run's entries of the key (its hash
  // and minutes from..to, its text key_form).
  std::uint32_t lowest_in(const run& r, std::uint64_t from, std::uint64_t to,
                          std::string_view key_form, std::uint32_t lowest) const;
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
  // Beside each tail entry a byte of its hash (bits above the part's), so that a find looks at
  // the 32 bytes of a part's tail tags, not at its 512 bytes of entries, to pass over the
  // entries of other keys.
  std::unique_ptr<std::uint8_t[]> tail_tags_;
  static std::uint8_t tag_of(std::uint64_t hash) {
    return static_cast<std::uint8_t>(hash >> part_bits);
  }
  std::vector<std::unique_ptr<entry[]>> slabs_;
  // The blocks of recent runs merged away, taken again before a slab's.
  std::vector<entry*> free_blocks_;
  std::uint32_t slab_blocks_used_ = slab_blocks;
  std::size_t count_ = 0;
  std::uint64_t hash_mask_;
  // The key texts in their kept form, in chunks that never move.
  static constexpr std::uint32_t text_chunk_bytes = 1 << 20;
  std::vector<std::unique_ptr<char[]>> texts_;
  std::uint32_t text_used_ = text_chunk_bytes;  // bytes used of the last chunk
};

}  // namespace logxfer
