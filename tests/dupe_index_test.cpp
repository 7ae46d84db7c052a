// SPDX-License-Identifier: MIT
#include "contact/dupe_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>

namespace logxfer {
namespace {

TEST(MinutesSince1900, CountsAcrossMonthYearAndLeapDays) {
  const struct {
    contact_time t;
    std::uint32_t minutes;
  } cases[] = {
      {{1900, 1, 1, 0, 0}, 0},
      {{1900, 1, 1, 23, 59}, 1439},
      {{1900, 3, 1, 0, 0}, 59 * 1440},             // 1900 has no 29 February
      {{2000, 3, 1, 0, 0}, (36524u + 60) * 1440},  // 2000 has one
      {{1899, 12, 31, 23, 59}, 0},                 // before the start: the start
  };
  for (const auto& c : cases) {
    EXPECT_EQ(minutes_since_1900(c.t), c.minutes) << c.t.year << "-" << c.t.month;
  }
  // A minute later is one more, across a year's end.
  EXPECT_EQ(minutes_since_1900({2025, 1, 1, 0, 0}), minutes_since_1900({2024, 12, 31, 23, 59}) + 1);
}

TEST(DupeIndex, FindsTheSameKeyWithinTheWindowOnly) {
  dupe_index index;
  index.add("JA1ABC|20m|FT8", 1000, 7);
  index.add("JA1ABC|40m|FT8", 1000, 8);
  const struct {
    const char* key;
    std::uint32_t minute, window, found;
  } cases[] = {
      {"JA1ABC|20m|FT8", 1000, 0, 7},  {"JA1ABC|20m|FT8", 1010, 10, 7},
      {"JA1ABC|20m|FT8", 990, 10, 7},  {"JA1ABC|20m|FT8", 1011, 10, 0},
      {"JA1ABC|40m|FT8", 1001, 1, 8},  {"JA1ABC|15m|FT8", 1000, 10, 0},
      {"JA1ABD|20m|FT8", 1000, 10, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(index.find(c.key, c.minute, c.window), c.found) << c.key << " " << c.minute;
  }
}

TEST(DupeIndex, HoldsManyEntriesThroughItsGrowth) {
  dupe_index index;
  for (std::uint32_t i = 1; i <= 200000; ++i) index.add("K" + std::to_string(i), i * 100, i);
  EXPECT_EQ(index.size(), 200000u);
  for (std::uint32_t i = 1; i <= 200000; i += 997) {
    EXPECT_EQ(index.find("K" + std::to_string(i), i * 100 + 5, 10), i);
    EXPECT_EQ(index.find("K" + std::to_string(i), i * 100 + 50, 10), 0u);
  }
  // The same key many times over: each one found at its own time.
  for (std::uint32_t i = 1; i <= 1000; ++i) index.add("SAME", i * 1000, 300000 + i);
  EXPECT_EQ(index.find("SAME", 500000, 0), 300500u);
  EXPECT_EQ(index.find("SAME", 500500, 10), 0u);
}

TEST(DupeIndex, OfSeveralMatchesTheDatabaseRecordWithTheLowestNumberFirst) {
  dupe_index index;
  index.reserve(3);
  index.add("JA1ABC|20m|CW", 1005, 9);  // a database's records, in no order of time
  index.add("JA1ABC|20m|CW", 1000, 4);
  index.add("JA1ABC|20m|CW", 2000, 2);
  EXPECT_EQ(index.find("JA1ABC|20m|CW", 1003, 10), 4u);
  EXPECT_EQ(index.find("JA1ABC|20m|CW", 1012, 10), 9u);
  // An input contact added after the first find: found where no record is near.
  index.add("JA1ABC|20m|CW", 1500, 0x80000001u);
  EXPECT_EQ(index.find("JA1ABC|20m|CW", 1505, 10), 0x80000001u);
  EXPECT_EQ(index.find("JA1ABC|20m|CW", 1995, 10), 2u);
  EXPECT_EQ(index.find("JA1ABC|20m|CW", 1700, 10), 0u);
  EXPECT_EQ(index.size(), 4u);
}

TEST(DupeIndex, OfSeveralInputContactsInTheWindowTheEarliestAdded) {
  dupe_index index;
  EXPECT_EQ(index.find("JA1ABC|20m|CW", 0, 10), 0u);  // sealed: what follows are input contacts
  // Fifteen minutes apart, so that none is a duplicate of another, added in no order of time;
  // more than a part's tail holds, so that most lie in its sorted run when found.
  std::uint32_t number_at[80] = {};
  for (std::uint32_t n = 1; n <= 80; ++n) {
    const std::uint32_t slot = n * 37 % 80;
    number_at[slot] = n;
    index.add("JA1ABC|20m|CW", 100000 + slot * 15, n);
  }
  // Eight minutes after one and seven before the next: the one added first.
  for (std::uint32_t slot = 0; slot + 1 < 80; ++slot) {
    EXPECT_EQ(index.find("JA1ABC|20m|CW", 100000 + slot * 15 + 8, 10),
              std::min(number_at[slot], number_at[slot + 1]))
        << slot;
  }
}

// Keys whose hashes meet are still two contacts: with no bits of hash every key meets every
// other, and only the key itself tells them apart.
TEST(DupeIndex, AHashMatchIsConfirmedOnTheKeyItself) {
  for (const bool records_first : {true, false}) {
    dupe_index index(0);
    if (!records_first) index.find("", 0, 0);  // sealed: the entries are input contacts
    index.add("JA5GWX/|20m|FT8", 720, 1);
    index.add("JA5GWX/|20m|FT4", 720, 2);
    EXPECT_EQ(index.find("JI2BZH/|20m|FT8", 720, 10), 0u) << records_first;
    EXPECT_EQ(index.find("JA5GWX/|40m|FT8", 720, 10), 0u) << records_first;
    EXPECT_EQ(index.find("JA5GWX/|20m|FT4", 722, 10), 2u) << records_first;
    EXPECT_EQ(index.find("JA5GWX/|20m|FT8", 719, 10), 1u) << records_first;
  }
}

// Keys are kept in a packed form when their bytes allow it and as they stand otherwise: keys
// that differ only in a byte of either kind, or only in their length, or only past the packed
// form's longest, are still two, whatever their hashes.
TEST(DupeIndex, KeysOfEveryFormAreToldApartByTheirTexts) {
  const std::string long_key(127, 'A');
  const std::string keys[] = {"",
                              "A",
                              "AA",
                              "JA1ABC/|20m|FT8",
                              "JA1ABC/|20m|FT80",
                              "JA1ABC/|20m|FT9",
                              "JA1ABC/|20m|FT",
                              "JA1ABC-|20m|FT8",
                              "JA1ABC.|20m|FT8",
                              "JA1ABC |20m|FT8",
                              "JA1ABC\xff|20m|FT8",
                              "\x80",
                              long_key,
                              long_key + "A",
                              long_key + "B",
                              std::string(255, 'A') + "B",
                              std::string(254, 'A') + "-"};
  for (const bool records_first : {true, false}) {
    dupe_index index(0);
    if (!records_first) index.find("", 0, 0);  // sealed: the entries are input contacts
    std::uint32_t number = 1;
    for (const std::string& key : keys) index.add(key, 100, number++);
    number = 1;
    for (const std::string& key : keys) {
      EXPECT_EQ(index.find(key, 100, 0), number++) << key << " " << records_first;
    }
    // Past 255 bytes, a key is known by its first 255.
    EXPECT_EQ(index.find(std::string(255, 'A') + "BC", 100, 0), 16u) << records_first;
  }
}

// The input's contacts as an append takes them: each one looked for, and added when not found.
// The answers are those of a plain reference: of the entries of the same key within the window,
// a database record's lowest number first, else the lowest number of the input's. Few keys make
// long parts grown many times over, many keys many short parts.
// With four hashes in all, most keys meet others and every answer rests on the key's text.
// The input's contacts come at random times, or in the order of time as a log has them, now and
// then one much earlier, whose window reaches back to the entries merged long before.
TEST(DupeIndex, AnswersAsAPlainReferenceThroughEveryGrowth) {
  for (const bool in_order : {false, true})
    for (const int hash_bits : {37, 2})
      for (const std::uint32_t keys : {3u, 40u, 20000u}) {
        SCOPED_TRACE(::testing::Message() << hash_bits << " bits of hash, in order " << in_order);
        std::mt19937 random(keys);
        // Many keys in fewer minutes, so that some contacts of each key are met again.
        const std::uint32_t minutes = keys < 1000 ? 100000 : 1000;
        dupe_index index(hash_bits);
        std::map<std::string, std::multimap<std::uint32_t, std::uint32_t>> records, inputs;
        const auto key_of = [&](std::uint32_t k) { return "JA" + std::to_string(k) + "|20m|CW"; };
        for (std::uint32_t number = 1; number <= 500; ++number) {
          const std::string key = key_of(random() % keys);
          const std::uint32_t minute = random() % minutes;
          index.add(key, minute, number);
          records[key].emplace(minute, number);
        }
        const auto lowest_of = [](const auto& entries, std::uint32_t minute, std::uint32_t window) {
          std::uint32_t lowest = 0;
          for (auto it = entries.lower_bound(minute > window ? minute - window : 0);
               it != entries.end() && it->first <= minute + window; ++it) {
            if (lowest == 0 || it->second < lowest) lowest = it->second;
          }
          return lowest;
        };
        std::uint32_t found = 0;
        for (std::uint32_t number = 1; number <= 60000; ++number) {
          const std::string key = key_of(random() % keys);
          std::uint32_t minute = random() % minutes;
          if (in_order) {
            minute = static_cast<std::uint32_t>(std::uint64_t{number} * minutes / 60000);
            if (random() % 50 == 0) minute -= std::min(minute, std::uint32_t(random() % 2000));
          }
          const std::uint32_t window = random() % 4 == 0 ? 0 : 10;
          std::uint32_t want = lowest_of(records[key], minute, window);
          if (want == 0) want = lowest_of(inputs[key], minute, window);
          const std::uint32_t got = index.find(key, minute, window);
          ASSERT_EQ(got, want) << keys << " keys, contact " << number << " " << key << " "
                               << minute;
          if (got != 0) {
            ++found;
            continue;
          }
          index.add(key, minute, number | 0x80000000u);
          inputs[key].emplace(minute, number | 0x80000000u);
        }
        // Both kinds of answer and both of none were met.
        EXPECT_GT(found, 100u) << keys;
        EXPECT_LT(found, 59000u) << keys;
      }
}

}  // namespace
}  // namespace logxfer
