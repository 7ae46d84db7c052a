#include "contact/dupe_index.h"

#include <algorithm>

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
  // At most four fifths full, as add keeps it: a fuller table would grow at the next add.
  const std::size_t slots = n + n / 4 + 16;
  if (slots > keys_.size()) grow(slots);
}

std::size_t dupe_index::slot_of(std::uint64_t hash) const {
  // The table's size need not be a power of two: the hash is mixed already.
  return static_cast<std::size_t>(hash % keys_.size());
}

void dupe_index::grow(std::size_t slots) {
  std::vector<std::uint64_t> keys(slots, 0);
  std::vector<std::uint32_t> numbers(slots, 0);
  keys.swap(keys_);
  numbers.swap(numbers_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (numbers[i] == 0) continue;
    std::size_t at = slot_of(keys[i] >> minute_bits);
    while (numbers_[at] != 0) at = at + 1 == keys_.size() ? 0 : at + 1;
    keys_[at] = keys[i];
    numbers_[at] = numbers[i];
  }
}

void dupe_index::add(std::string_view key, std::uint32_t minute, std::uint32_t number) {
  if ((count_ + 1) * 5 > keys_.size() * 4) grow(keys_.size() + keys_.size() / 2 + 16);
  const std::uint64_t hash = hash_of(key);
  std::size_t at = slot_of(hash);
  while (numbers_[at] != 0) at = at + 1 == keys_.size() ? 0 : at + 1;
  keys_[at] = hash << minute_bits | (minute & minute_mask);
  numbers_[at] = number;
  ++count_;
}

std::uint32_t dupe_index::find(std::string_view key, std::uint32_t minute,
                               std::uint32_t window) const {
  if (count_ == 0) return 0;
  const std::uint64_t hash = hash_of(key);
  // Every entry of this key lies in the run of full slots from the key's own slot on.
  for (std::size_t at = slot_of(hash); numbers_[at] != 0;
       at = at + 1 == keys_.size() ? 0 : at + 1) {
    if (keys_[at] >> minute_bits != hash) continue;
    const std::uint32_t then = static_cast<std::uint32_t>(keys_[at] & minute_mask);
    const std::uint32_t apart = then > minute ? then - minute : minute - then;
    if (apart <= window) return numbers_[at];
  }
  return 0;
}

}  // namespace logxfer
