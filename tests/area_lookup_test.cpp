// The lookup compares codes with a loop of its own rather than strncmp. These tests hold it to
// strncmp's order, bytes as unsigned values, and hold find_area on a full table to a plain
// binary search that compares with strncmp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "area_table.h"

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

TEST(FindArea, AgreesWithAPlainBinarySearchOnAFullTable) {
  // 7,999 entries in code order: runs of equal codes, codes of four and five characters, and
  // bytes above 0x7F.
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
  std::sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
    return std::strncmp(a.c_str(), b.c_str(), 6) < 0;
  });
  area_table table;
  ASSERT_TRUE(table.obtain_storage());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    table.set_text(static_cast<std::int16_t>(i), texts[i].data(), texts[i].size());
  }
  table.set_count(static_cast<std::int16_t>(texts.size()));
  const auto hi = static_cast<std::int16_t>(texts.size() - 1);

  std::vector<std::string> keys;
  for (const std::string& t : texts) keys.push_back(t.substr(0, 6));
  for (int i = 0; i < 2000; ++i) keys.push_back(std::to_string(99990 + 7 * i));  // mostly misses
  keys.insert(keys.end(), {"", "1", "0", "999999", "\xe0\xe0\xe0\xe0\xe0\xe0", "\xff"});
  for (const std::string& key : keys) {
    // The key as the record image hands it over: at most six characters and a zero byte.
    char k[8] = {};
    std::memcpy(k, key.data(), std::min<std::size_t>(key.size(), 6));
    ASSERT_EQ(find_area(table, k), reference_find(table, k, 0, hi)) << '"' << key << '"';
  }
}

}  // namespace
}  // namespace logxfer
