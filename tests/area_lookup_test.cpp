// SPDX-License-Identifier: MIT
// The lookup compares codes with a loop of its own rather than strncmp. These tests hold it to
// strncmp's order, bytes as unsigned values, hold find_area on a full table to a plain binary
// search that compares with strncmp, and hold the code index of the record loop to find_area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "area/area_table.h"

namespace logxfer {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

// Codes as they come: short ones, blanks, bytes above 0x7F, zero bytes with other bytes behind
// them.
const std::vector<std::string> codes = {
    "",
    "1",
    "12",
    "1234",
    "1234  ",
    "123456",
    "1234567",
    "12345\xff",
    "\xff",
    "\x80"
    "000",
    "\x7f"
    "000",
    "100101",
    "100102",
    "10010",
    std::string("12\0"
                "456",
                6),
    std::string("12\0"
                "999",
                6),
    "12 456",
    "A00101",
    "a00101",
};

TEST(CompareAreaCodes, OrdersAsStrncmpOfSixBytesUnsigned) {
  for (const std::string& a : codes) {
    for (const std::string& b : codes) {
      // Both texts padded with zero bytes, so that neither comparison reads past its end.
      char x[16] = {}, y[16] = {};
      std::memcpy(x, a.data(), a.size());
      std::memcpy(y, b.data(), b.size());
      EXPECT_EQ(sign(compare_area_codes(x, y)), sign(std::strncmp(x, y, 6)))
          << '"' << a << "\" \"" << b << '"';
    }
  }
}

// The plain binary search that find_area is: mid rounds down, the first equal entry met wins.
std::int16_t reference_find(const area_table& t, const char* key, int lo, int hi) {
  while (lo <= hi) {
    const int mid = (lo + hi) / 2;
    const int order = std::strncmp(t.text(static_cast<std::int16_t>(mid)), key, 6);
    if (order == 0) return static_cast<std::int16_t>(mid);
    if (order > 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

// 7,999 entries in code order: runs of equal codes, codes of four and five characters, and
// bytes above 0x7F.
std::vector<std::string> full_table_texts() {
  std::vector<std::string> texts;
  for (int i = 0; texts.size() < area_entries_max; ++i) {
    const std::string code = std::to_string(100000 + 3 * (i / 3));  // every code three times
    if (i % 11 == 0) {
      texts.push_back(code.substr(0, 4));  // an entry of four characters alone
    } else if (i % 13 == 0) {
      texts.push_back(code.substr(0, 5));
    } else {
      texts.push_back(code + "NAME " + std::to_string(i));
    }
  }
  texts.back() = "\xe0\xe0\xe0\xe0\xe0\xe0LAST";
  return texts;
}

// Puts the texts into the table in code order.
void load(area_table& table, std::vector<std::string> texts) {
  std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return std::strncmp(a.c_str(), b.c_str(), 6) < 0;
  });
  ASSERT_TRUE(table.obtain_storage());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    table.set_text(static_cast<std::int16_t>(i), texts[i].data(), texts[i].size());
  }
  table.set_count(static_cast<std::int16_t>(texts.size()));
}

// A key as the record image hands it over: at most six characters and a zero byte.
struct area_key {
  explicit area_key(const std::string& code) {
    std::memcpy(text, code.data(), std::min<std::size_t>(code.size(), 6));
  }
  char text[8] = {};
};

TEST(FindArea, AgreesWithAPlainBinarySearchOnAFullTable) {
  area_table table;
  load(table, full_table_texts());
  const auto hi = static_cast<std::int16_t>(table.count() - 1);

  std::vector<std::string> keys;
  for (std::int16_t i = 0; i <= hi; ++i) keys.push_back(std::string(table.text(i)).substr(0, 6));
  for (int i = 0; i < 2000; ++i) keys.push_back(std::to_string(99990 + 7 * i));  // mostly misses
  keys.insert(keys.end(), {"", "1", "0", "999999", "\xe0\xe0\xe0\xe0\xe0\xe0", "\xff"});
  for (const std::string& key : keys) {
    const area_key k(key);
    ASSERT_EQ(find_area(table, k.text), reference_find(table, k.text, 0, hi)) << '"' << key << '"';
  }
}

// Every code of the table, each of its prefixes, its neighbours in the last byte, and the odd
// codes above: codes it holds, once or many times, and codes it does not hold.
std::vector<std::string> keys_around(const area_table& table) {
  std::vector<std::string> keys = codes;
  for (std::int16_t i = 0; i < table.count(); ++i) {
    const std::string code = std::string(table.text(i)).substr(0, 6);
    for (std::size_t n = 0; n <= code.size(); ++n) keys.push_back(code.substr(0, n));
    if (!code.empty()) {
      for (int step : {-1, 1}) {
        std::string next = code;
        next.back() = static_cast<char>(next.back() + step);
        keys.push_back(next);
      }
    }
  }
  return keys;
}

// The same entry, not merely one with the same code: the pointers to the texts are compared.
void expect_fast_lookup_as_find_area(const area_table& table) {
  for (const std::string& key : keys_around(table)) {
    const area_key k(key);
    const std::int16_t found = find_area(table, k.text);
    ASSERT_EQ(find_area_text(table, k.text), found >= 0 ? table.text(found) : nullptr)
        << '"' << key << "\" in a table of " << table.count();
  }
}

TEST(FindAreaText, GivesTheEntryFindAreaFindsForEveryCode) {
  std::vector<std::string> one_code(300, "100101SAME CODE");
  for (std::size_t i = 0; i < one_code.size(); i += 3) one_code[i] = "100101";
  std::vector<std::string> odd_codes;
  for (const std::string& c : codes) odd_codes.push_back(c + "NAME");
  const std::vector<std::vector<std::string>> tables = {
      full_table_texts(), {}, {"100101SAMPLE CITY"}, one_code, odd_codes,
  };
  for (const auto& texts : tables) {
    area_table table;
    load(table, texts);
    expect_fast_lookup_as_find_area(table);
  }
}

// The index answers for the table as it is at the lookup: after a change of the texts, their
// order or the count.
TEST(FindAreaText, FollowsTheTableWhenItChanges) {
  area_table table;
  load(table, full_table_texts());
  expect_fast_lookup_as_find_area(table);
  table.set_count(1000);
  expect_fast_lookup_as_find_area(table);
  table.set_text(500, "100700CHANGED", 13);
  expect_fast_lookup_as_find_area(table);
  std::span<area_entry*> pointers = table.pointers();
  std::swap(pointers[10], pointers[900]);
  expect_fast_lookup_as_find_area(table);
}

}  // namespace
}  // namespace logxfer
