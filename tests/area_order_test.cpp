// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "area/area_table.h"
#include "area_tables.h"
#include "console_texts.h"
#include "error_capture.h"
#include "files.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using namespace testing;

// A table holding these texts as entries 0 to n - 1, in this order.
void fill(area_table& table, const std::vector<std::string>& texts) {
  ASSERT_TRUE(table.obtain_storage());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    table.set_text(static_cast<std::int16_t>(i), texts[i].data(), texts[i].size());
  }
  table.set_count(static_cast<std::int16_t>(texts.size()));
}

TEST(AreaTable, SetTextCutsAfter34CharactersAndAtAZeroByte) {
  area_table table;
  ASSERT_TRUE(table.obtain_storage());
  const std::string forty(40, 'x');
  table.set_text(0, forty.data(), forty.size());
  table.set_text(1, "100101AB\0CD", 11);
  table.set_text(2, "100101ABCD", 6);
  EXPECT_EQ(std::string(table.text(0)), forty.substr(0, 34));
  EXPECT_STREQ(table.text(1), "100101AB");
  EXPECT_STREQ(table.text(2), "100101");
  // Places not yet filled hold the empty text.
  EXPECT_STREQ(table.text(7999), "");
}

int sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareAreaEntries, ComparesWholeTextsBytesUnsigned) {
  struct {
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"100101A", "100101B", -1},
      {"100101A", "100101A", 0},
      {"100101", "100101A", -1},
      {"\xb0"
       "00000",
       "A00000", 1},
      // The first byte that differs decides, however far behind the code it lies.
      {"999999xxxxxxAAA", "000000yyyyyyBBB", 1},
      {"000000xxxxxxAAA", "000000xxxxxxBBB", -1},
      {"000000xxxxxx\xb0", "000000xxxxxxA", 1},
      // A text that is the start of a longer one sorts before it.
      {"100101", "100101ABCDEFZ", -1},
      {"100101", "99", -1},
      {"100101ABCDEF", "100101", 1},
      {"100101ABCDEFG", "100101ABCDE", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " vs " << c.b);
    // Stale bytes behind each text's end must not take part.
    area_entry a, b;
    for (area_entry* e : {&a, &b}) {
      std::memset(e->text, 'Z', sizeof e->text - 1);
      e->text[sizeof e->text - 1] = '\0';
    }
    std::memcpy(a.text, c.a, std::strlen(c.a) + 1);
    std::memcpy(b.text, c.b, std::strlen(c.b) + 1);
    EXPECT_EQ(sign(compare_area_entries(&a, &b)), c.sign);
    EXPECT_EQ(sign(compare_area_entries(&b, &a)), -c.sign);
  }
}

TEST(SortAreaTable, LeavesWholeTextOrderAndMovesNoEntry) {
  const std::vector<std::string> texts = {
      "300101KYOTO",
      "100101TOKYO",
      "\xb0"
      "00001KANA",
      "100101AKASAKA",
      "2001",
      "100101TOKYO",
      "A00001",
      "200101NAGOYA",
      "100100",
      "",
  };
  area_table table;
  fill(table, texts);
  const auto n = static_cast<std::int16_t>(texts.size());
  std::vector<const char*> places_before;
  for (std::int16_t i = 0; i < n; ++i) places_before.push_back(table.text(i));

  sort_area_table(table);

  const std::vector<std::string> sorted = {
      "",
      "100100",
      "100101AKASAKA",
      "100101TOKYO",
      "100101TOKYO",
      "2001",
      "200101NAGOYA",
      "300101KYOTO",
      "A00001",
      "\xb0"
      "00001KANA",
  };
  EXPECT_EQ(entries_of(table, n), sorted);
  std::vector<const char*> places_after;
  for (std::int16_t i = 0; i < n; ++i) places_after.push_back(table.text(i));
  std::sort(places_before.begin(), places_before.end());
  std::sort(places_after.begin(), places_after.end());
  EXPECT_EQ(places_after, places_before);
}

// Loading sorts an unordered table once, by whole text: the entries come out as the texts sort
// byte for byte, bytes unsigned, equal codes by their names.
TEST(SortAreaTable, LoadingGivesTheTextsInByteOrder) {
  const std::vector<std::vector<std::string>> tables = {
      {"200101ZZZ", "100101TOKYO", "100101AKASAKA", "100101TOKYO"},
      {"100101KITA WARD MINAMI", "100101KITA WARD KITA", "050101", "100101KITA"},
      {"2001", "200101", "1001", "", "100101ABCDEFGHIJKLMNOPQRSTUVWXYZ12", "1"},
      {"\xb0"
       "00001X",
       "A00001\xb0", "A00001A", "A00001", "000001       \xff"},
  };
  for (const std::vector<std::string>& texts : tables) {
    SCOPED_TRACE(texts.front());
    const auto n = static_cast<std::int16_t>(texts.size());
    // std::string compares its bytes as unsigned char.
    std::vector<std::string> in_byte_order = texts;
    std::sort(in_byte_order.begin(), in_byte_order.end());
    area_table sorted;
    fill(sorted, texts);
    sort_area_table(sorted);
    EXPECT_EQ(entries_of(sorted, n), in_byte_order);

    temp_dir dir;
    write_file(dir / "ALLJA.TXT", dos(lines_text(texts)));
    area_table loaded;
    error_stream_capture err(dir);
    ASSERT_EQ(load_area_table(loaded, dir / "ALLJA.TXT", "", console_progress()), n);
    EXPECT_EQ(entries_of(loaded, n), in_byte_order);
  }
}

TEST(SortAreaTable, SortsOnlyTheEntriesInUse) {
  area_table table;
  fill(table, {"300101", "200101", "100101"});
  table.set_count(2);
  sort_area_table(table);
  EXPECT_EQ(entries_of(table, 3), (std::vector<std::string>{"200101", "300101", "100101"}));
}

TEST(FindArea, FindsEveryCodeOfASortedTable) {
  const std::vector<std::string> texts = {"100100",
                                          "100101AKASAKA",
                                          "2001",
                                          "200101NAGOYA",
                                          "300101KYOTO",
                                          "A00001",
                                          "\xb0"
                                          "00001KANA"};
  area_table table;
  fill(table, texts);
  const auto n = static_cast<std::int16_t>(texts.size());
  for (std::int16_t i = 0; i < n; ++i) {
    const std::string key = texts[i].substr(0, 6);
    EXPECT_EQ(find_area(table, key.c_str()), i) << key;
  }
}

TEST(FindArea, UnknownCodeOrEmptyTableGivesMinusOne) {
  area_table table;
  fill(table, {"100101A", "200101B", "300101C"});
  for (const char* key : {"000000", "150101", "400101", "10010", ""}) {
    EXPECT_EQ(find_area(table, key), -1) << key;
  }
  // Entries past the count are not searched.
  table.set_count(0);
  EXPECT_EQ(find_area(table, "100101"), -1);
  area_table empty;
  EXPECT_EQ(find_area(empty, "100101"), -1);
}

// Letters stand for codes: A is 100101, B 200101, C 300101.
std::string code_for(char letter) {
  return std::string(1, static_cast<char>(letter - 'A' + '1')) + "00101";
}

TEST(FindArea, OfEqualCodesReturnsTheFirstOneTheSearchMeets) {
  struct {
    const char* codes;
    char key;
    std::int16_t found;
  } cases[] = {
      {"BBBB", 'B', 1},    // mid of 0 and 3 rounds down
      {"BB", 'B', 0},      // mid of 0 and 1 rounds down
      {"AAABC", 'A', 2},   // the middle one is met first
      {"AABBB", 'A', 0},   // then the lower half, mid 0
      {"ABBBBC", 'B', 2},  // mid of 0 and 5 is 2
      {"AABCC", 'C', 3},   // B below, then the upper half: mid of 3 and 4 is 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.codes << " key " << c.key);
    std::vector<std::string> texts;
    for (const char* p = c.codes; *p != '\0'; ++p) texts.push_back(code_for(*p));
    area_table table;
    fill(table, texts);
    const std::string key = code_for(c.key);
    EXPECT_EQ(find_area(table, key.c_str()), c.found);
  }
}

TEST(FindArea, TextShorterThanSixCharactersComparesAsItEnds) {
  area_table table;
  fill(table, {"1234", "123456"});
  EXPECT_EQ(find_area(table, "1234"), 0);
  EXPECT_EQ(find_area(table, "123456"), 1);
  EXPECT_EQ(find_area(table, "12345"), -1);
}

}  // namespace
}  // namespace logxfer
