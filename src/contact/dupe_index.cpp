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
std::uint64_t hash_of(std::string_view key) {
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

}  // namespace

std::uint32_t minutes_since_1900(const contact_time& t) {
  const std::int64_t days = days_from_civil(t.year, t.month, t.day) - days_from_civil(1900, 1, 1);
  const std::int64_t minutes = days * 1440 + t.hour * 60 + t.minute;
  if (minutes < 0) return 0;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(minutes, minute_mask));
}

void dupe_index::reserve(std::size_t n) {
  if (!sealed_) sorted_.reserve(n);
}

void dupe_index::merge_tail(part& p) {
  // The tail in the order of its keys, entries of one key in the order they came.
  std::array<entry, tail_limit> tail;
  const std::size_t sorted = p.sorted_count;
  const std::size_t count = p.entries.size() - sorted;
  for (std::size_t n = 0; n < count; ++n) {
    const entry e = p.entries[sorted + n];
    std::size_t at = n;
    for (; at > 0 && tail[at - 1].key() > e.key(); --at) tail[at] = tail[at - 1];
    tail[at] = e;
  }
  // Merged from the back into the room the tail held; of equal keys the tail's go last.
  std::size_t i = sorted, j = count, to = sorted + count;
  while (j > 0) {
    if (i > 0 && p.entries[i - 1].key() > tail[j - 1].key()) {
      p.entries[--to] = p.entries[--i];
    } else {
      p.entries[--to] = tail[--j];
    }
  }
  p.sorted_count = static_cast<std::uint32_t>(sorted + count);
}

const dupe_index::entry* dupe_index::first_at_least(const entry* begin, const entry* end,
                                                    std::uint64_t key) {
  const auto below = [](const entry& e, std::uint64_t k) { return e.key() < k; };
  // The keys' top bits are a hash, spread evenly: the key's share of them is about its place.
  const std::size_t n = static_cast<std::size_t>(end - begin);
  if (n == 0) return end;
  std::size_t low = static_cast<std::size_t>(((key >> 32) * n) >> 32), high = low + 1;
  // Widened from there, a step twice as long each time, until the key lies within.
  for (std::size_t step = 1; low > 0 && !below(begin[low], key); step *= 2) {
    high = low;
    low = low > step ? low - step : 0;
  }
  for (std::size_t step = 1; high < n && below(begin[high - 1], key); step *= 2) {
    low = high;
    high = std::min(n, high + step);
  }
  return std::lower_bound(begin + low, begin + high, key, below);
}

void dupe_index::add(std::string_view key, std::uint32_t minute, std::uint32_t number) {
  const std::uint64_t packed = hash_of(key) << minute_bits | (minute & minute_mask);
  const entry e{static_cast<std::uint32_t>(packed >> 32), static_cast<std::uint32_t>(packed),
                number};
  if (!sealed_) {
    sorted_.push_back(e);
    return;
  }
  if (parts_.empty()) parts_.resize(std::size_t{1} << part_bits);
  part& p = parts_[part_of(packed >> minute_bits)];
  if (p.entries.size() - p.sorted_count == tail_limit) merge_tail(p);
  // Grown by a sixteenth, so that little room is left unused and a growth copies one part.
  if (p.entries.size() == p.entries.capacity()) {
    p.entries.reserve(p.entries.size() + std::max(tail_limit, p.entries.size() / 16));
  }
  p.entries.push_back(e);
  ++count_;
}

std::size_t dupe_index::bucket_of(std::uint64_t key) const {
  // The hash's top bits; with no bits, the one bucket of all (a shift by 64 is no shift).
  return bucket_bits_ == 0 ? 0 : static_cast<std::size_t>(key >> (64 - bucket_bits_));
}

std::uint32_t dupe_index::find(std::string_view key, std::uint32_t minute, std::uint32_t window) {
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
  const std::uint64_t hash = hash_of(key);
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
    if (lowest == 0 || it->number < lowest) lowest = it->number;
  }
  if (lowest != 0 || count_ == 0) return lowest;
  const part& p = parts_[part_of(hash)];
  const entry* const entries = p.entries.data();
  const entry* const sorted_end = entries + p.sorted_count;
  for (const entry* at = first_at_least(entries, sorted_end, from);
       at != sorted_end && at->key() <= to; ++at) {
    if (lowest == 0 || at->number < lowest) lowest = at->number;
  }
  for (const entry* at = sorted_end; at != entries + p.entries.size(); ++at) {
    const std::uint64_t k = at->key();
    if (k >= from && k <= to && (lowest == 0 || at->number < lowest)) lowest = at->number;
  }
  return lowest;
}

}  // namespace logxfer
