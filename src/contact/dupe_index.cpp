// SPDX-License-Identifier: MIT
#include "contact/dupe_index.h"

#include <algorithm>
#include <array>

namespace logxfer {

namespace {

// 27 bits of minutes reach past the year 2150; the hash takes the other 37 bits of a slot.
constexpr int minute_bits = 27;
constexpr std::uint64_t minute_mask = (std::uint64_t{1} << minute_bits) - 1;

// FNV-1a over the key's bytes, then mixed so that the top bits, which place a slot, depend on
// every byte.
std::uint64_t full_hash_of(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3u;
  }
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9u;
  h ^= h >> 32;
  return h >> minute_bits;
}

std::int64_t days_from_civil(int y, int m, int d) {
  // Howard Hinnant's days_from_civil: days since 1970-01-01 of the proleptic Gregorian calendar.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy =
      (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// A key is the texts of one HAMLOG record, far shorter than this; a longer one is kept and
// compared by its first text_max bytes.
constexpr std::size_t text_max = 255;

}  // namespace

dupe_index::dupe_index(int hash_bits)
    : hash_mask_(hash_bits >= 64 - minute_bits ? ~std::uint64_t{0}
                                               : (std::uint64_t{1} << hash_bits) - 1) {}

std::uint64_t dupe_index::hash_of(std::string_view key) const {
  return full_hash_of(key.substr(0, text_max)) & hash_mask_;
}

namespace {

// A key is kept in six bits a byte when every byte is one of the 64 that calls, bands and modes
// are written in, in eight otherwise: a header byte, 0-127 the length of a packed key, 128 for
// one kept as it stands, its length in the byte after. A key has exactly one form, so two keys
// are the same when their forms are.
constexpr std::string_view packed_bytes =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz/|";
static_assert(packed_bytes.size() == 64);
constexpr std::uint8_t not_packed = 0xFF;
constexpr std::array<std::uint8_t, 256> packed_codes = [] {
  std::array<std::uint8_t, 256> codes{};
  codes.fill(not_packed);
  for (std::size_t i = 0; i < packed_bytes.size(); ++i) {
    codes[static_cast<unsigned char>(packed_bytes[i])] = static_cast<std::uint8_t>(i);
  }
  return codes;
}();
constexpr std::size_t packed_longest = 127;
constexpr unsigned char kept_whole = 0x80;

}  // namespace

std::size_t dupe_index::form_of(std::string_view key, char* form) {
  key = key.substr(0, text_max);
  unsigned char any = 0;
  for (const char c : key) any |= packed_codes[static_cast<unsigned char>(c)];
  if (any == not_packed || key.size() > packed_longest) {
    form[0] = static_cast<char>(kept_whole);
    form[1] = static_cast<char>(key.size());
    std::copy(key.begin(), key.end(), form + 2);
    return 2 + key.size();
  }
  form[0] = static_cast<char>(key.size());
  std::size_t n = 1;
  std::uint32_t bits = 0;
  int held = 0;
  for (const char c : key) {
    bits = bits << 6 | packed_codes[static_cast<unsigned char>(c)];
    held += 6;
    if (held >= 8) {
      held -= 8;
      form[n++] = static_cast<char>(bits >> held);
    }
  }
  if (held > 0) form[n++] = static_cast<char>(bits << (8 - held));
  return n;
}

dupe_index::prepared_key dupe_index::prepare(std::string_view key) const {
  prepared_key k;
  k.hash = hash_of(key);
  k.length = form_of(key, k.form);
  return k;
}

std::uint32_t dupe_index::keep_text(std::string_view form) {
  const std::size_t n = form.size();
  if (text_used_ + n > text_chunk_bytes) {
    texts_.emplace_back(new char[text_chunk_bytes]);
    text_used_ = 0;
  }
  std::copy(form.begin(), form.end(), texts_.back().get() + text_used_);
  const std::uint32_t place =
      static_cast<std::uint32_t>((texts_.size() - 1) * text_chunk_bytes + text_used_);
  text_used_ += static_cast<std::uint32_t>(n);
  return place;
}

std::string_view dupe_index::text_at(std::uint32_t at) const {
  const char* const text = texts_[at / text_chunk_bytes].get() + at % text_chunk_bytes;
  const auto header = static_cast<unsigned char>(text[0]);
  if (header == kept_whole)
    return {text, 2 + static_cast<std::size_t>(static_cast<unsigned char>(text[1]))};
  return {text, 1 + (6 * std::size_t{header} + 7) / 8};
}

std::uint32_t minutes_since_1900(const contact_time& t) {
  const std::int64_t days = days_from_civil(t.year, t.month, t.day) - days_from_civil(1900, 1, 1);
  const std::int64_t minutes = days * 1440 + t.hour * 60 + t.minute;
  if (minutes < 0) return 0;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(minutes, minute_mask));
}

void dupe_index::reserve(std::size_t n) {
  if (!sealed_) sorted_.reserve(n);
}

dupe_index::entry* dupe_index::take_block() {
  if (!free_blocks_.empty()) {
    entry* const block = free_blocks_.back();
    free_blocks_.pop_back();
    return block;
  }
  if (slab_blocks_used_ == slab_blocks) {
    // Not value-initialised: a slab's pages are touched only as its blocks are taken.
    slabs_.emplace_back(new entry[std::size_t{slab_blocks} * block_entries]);
    slab_blocks_used_ = 0;
  }
  return slabs_.back().get() + std::size_t{slab_blocks_used_++} * block_entries;
}

template <typename Entries>
void dupe_index::merge_into(run& r, const Entries& from, std::uint32_t count) {
  const std::uint32_t had = r.count;
  while (r.blocks.size() * block_entries < had + count) r.blocks.push_back(take_block());
  // Merged from the back into the room behind the run's entries; of equal keys the new go last.
  entry* const* const blocks = r.blocks.data();
  std::uint32_t i = had, j = count, to = had + count;
  while (j > 0) {
    if (i > 0 && at(blocks, i - 1).key() > from(j - 1).key()) {
      at(blocks, --to) = at(blocks, --i);
    } else {
      at(blocks, --to) = from(--j);
    }
  }
  r.count = had + count;
}

void dupe_index::merge_tail(part& p, entry* tail) {
  // The tail in the order of its keys, entries of one key in the order they came.
  const std::uint32_t count = p.tail_count;
  for (std::uint32_t n = 0; n < count; ++n) {
    const auto minute = static_cast<std::uint32_t>(tail[n].key() & minute_mask);
    p.recent.latest_minute = std::max(p.recent.latest_minute, minute);
  }
  for (std::uint32_t n = 1; n < count; ++n) {
    const entry e = tail[n];
    std::uint32_t to = n;
    for (; to > 0 && tail[to - 1].key() > e.key(); --to) tail[to] = tail[to - 1];
    tail[to] = e;
  }
  merge_into(
      p.recent, [tail](std::uint32_t n) -> const entry& { return tail[n]; }, count);
  p.tail_count = 0;
  if (p.recent.count < recent_limit) return;
  // The recent entries go behind the older ones of equal keys, as they came after them.
  entry* const* const recent = p.recent.blocks.data();
  merge_into(
      p.sorted, [recent](std::uint32_t n) -> const entry& { return at(recent, n); },
      p.recent.count);
  p.sorted.latest_minute = std::max(p.sorted.latest_minute, p.recent.latest_minute);
  free_blocks_.insert(free_blocks_.end(), p.recent.blocks.begin(), p.recent.blocks.end());
  p.recent.blocks.clear();
  p.recent.count = 0;
  p.recent.latest_minute = 0;
}

namespace {

// How far from its guessed place a key's entry usually lies, in entries.
constexpr std::uint32_t guess_reach = 16;

}  // namespace

std::uint32_t dupe_index::first_at_least(const run& r, std::uint64_t key) {
  entry* const* const blocks = r.blocks.data();
  const auto below = [&](std::uint32_t i) { return at(blocks, i).key() < key; };
  // The keys' top bits are a hash, spread evenly: the key's share of them is about its place.
  const std::uint32_t n = r.count;
  if (n == 0) return 0;
  std::uint32_t low = static_cast<std::uint32_t>(((key >> 32) * n) >> 32), high = low + 1;
  // It is seldom more than a few dozen entries away: their lines are asked for at once.
  for (std::uint32_t i = low > guess_reach ? low - guess_reach : 0;
       i < std::min(n, low + guess_reach + 1); i += 4) {
    __builtin_prefetch(&at(blocks, i));
  }
  // Widened from there, a step twice as long each time, until the key lies within.
  for (std::uint32_t step = guess_reach / 2; low > 0 && !below(low); step *= 2) {
    high = low;
    low = low > step ? low - step : 0;
  }
  for (std::uint32_t step = guess_reach / 2; high < n && below(high - 1); step *= 2) {
    low = high;
    high = std::min(n, high + step);
  }
  // Then halved: the first at least key lies in [low, high].
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    if (below(middle)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

void dupe_index::add(const prepared_key& key, std::uint32_t minute, std::uint32_t number) {
  const std::uint64_t packed = key.hash << minute_bits | (minute & minute_mask);
  const entry e{static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed),
                number, keep_text(key.text())};
  if (!sealed_) {
    sorted_.push_back(e);
    return;
  }
  if (parts_.empty()) {
    parts_.resize(std::size_t{1} << part_bits);
    tails_.reset(new entry[parts_.size() * tail_limit]);
    tail_tags_.reset(new std::uint8_t[parts_.size() * tail_limit]);
  }
  const std::size_t which = part_of(packed >> minute_bits);
  part& p = parts_[which];
  entry* const tail = tails_.get() + which * tail_limit;
  if (p.tail_count == tail_limit) merge_tail(p, tail);
  tail_tags_[which * tail_limit + p.tail_count] = tag_of(key.hash);
  tail[p.tail_count++] = e;
  ++count_;
}

std::size_t dupe_index::bucket_of(std::uint64_t key) const {
  // The hash's top bits; with no bits, the one bucket of all (a shift by 64 is no shift).
  return bucket_bits_ == 0 ? 0 : static_cast<std::size_t>(key >> (64 - bucket_bits_));
}

std::uint32_t dupe_index::lowest_in(const run& r, std::uint64_t from, std::uint64_t to,
                                    std::string_view key_form, std::uint32_t lowest) const {
  const auto earliest = static_cast<std::uint32_t>(from & minute_mask);
  if (r.count == 0 || r.latest_minute < earliest) return lowest;
  entry* const* const blocks = r.blocks.data();
  for (std::uint32_t i = first_at_least(r, from); i < r.count; ++i) {
    const entry& e = at(blocks, i);
    if (e.key() > to) break;
    if ((lowest == 0 || e.number < lowest) && is_of(e, key_form)) lowest = e.number;
  }
  return lowest;
}

std::uint32_t dupe_index::find(const prepared_key& prepared, std::uint32_t minute,
                               std::uint32_t window) {
  if (!sealed_) {
    sealed_ = true;
    std::sort(sorted_.begin(), sorted_.end(),
              [](const entry& a, const entry& b) { return a.key() < b.key(); });
    while (bucket_bits_ < 24 && (std::size_t{16} << bucket_bits_) < sorted_.size()) ++bucket_bits_;
    bucket_starts_.assign((std::size_t{1} << bucket_bits_) + 1, 0);
    std::size_t at = 0;
    for (std::size_t b = 0; b < bucket_starts_.size(); ++b) {
      while (at < sorted_.size() && bucket_of(sorted_[at].key()) < b) ++at;
      bucket_starts_[b] = static_cast<std::uint32_t>(at);
    }
  }
  const std::uint64_t hash = prepared.hash;
  const std::string_view key = prepared.text();
  minute &= minute_mask;
  // The entries of this key within the window lie between these two keys.
  const std::uint64_t from = hash << minute_bits | (minute > window ? minute - window : 0);
  const std::uint64_t to =
      hash << minute_bits | std::min<std::uint64_t>(std::uint64_t{minute} + window, minute_mask);
  const std::size_t bucket = bucket_of(from);
  auto it = std::lower_bound(sorted_.begin() + bucket_starts_[bucket],
                             sorted_.begin() + bucket_starts_[bucket + 1], from,
                             [](const entry& e, std::uint64_t k) { return e.key() < k; });
  std::uint32_t lowest = 0;
  for (; it != sorted_.end() && it->key() <= to; ++it) {
    if ((lowest == 0 || it->number < lowest) && is_of(*it, key)) lowest = it->number;
  }
  if (lowest != 0 || count_ == 0) return lowest;
  const std::size_t which = part_of(hash);
  const part& p = parts_[which];
  lowest = lowest_in(p.sorted, from, to, key, lowest);
  lowest = lowest_in(p.recent, from, to, key, lowest);
  const entry* const tail = tails_.get() + which * tail_limit;
  const std::uint8_t* const tags = tail_tags_.get() + which * tail_limit;
  const std::uint8_t tag = tag_of(hash);
  for (std::uint32_t i = 0; i < p.tail_count; ++i) {
    if (tags[i] != tag) continue;
    const std::uint64_t k = tail[i].key();
    if (k >= from && k <= to && (lowest == 0 || tail[i].number < lowest) && is_of(tail[i], key)) {
      lowest = tail[i].number;
    }
  }
  return lowest;
}

}  // namespace logxfer
