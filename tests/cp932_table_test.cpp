// SPDX-License-Identifier: MIT
#include "host/cp932_table.h"

#include <gtest/gtest.h>

#include <string>

#include "base/utf8.h"
#include "host/host_charset.h"

namespace logxfer {
namespace {

std::string utf8_of(char32_t u) {
  std::string s;
  put_utf8(s, u);
  return s;
}

// The browser page converts by the table alone: every code and every character of the Basic
// Multilingual Plane must come out as the native build's iconv gives them.
TEST(Cp932Table, ReadsEveryCodeAsIconvDoes) {
#ifdef _WIN32
  GTEST_SKIP() << "the table follows glibc's iconv, which this system does not have";
#endif
  cp932_converter iconv_way(cp932_converter::direction::to_utf8);
  ASSERT_TRUE(iconv_way.ready()) << iconv_way.error();
  int differ = 0;
  const auto check = [&](const std::string& code) {
    std::string by_iconv, by_table;
    const bool iconv_took = iconv_way.append(code, by_iconv);
    const bool table_took = cp932_table_to_utf8(code, by_table);
    if (iconv_took != table_took || by_iconv != by_table) {
      if (++differ <= 10)
        ADD_FAILURE() << "code " << std::hex
                      << static_cast<unsigned>(static_cast<unsigned char>(code[0])) << " of "
                      << code.size() << " bytes";
    }
  };
  for (int b = 0; b < 256; ++b) check(std::string(1, static_cast<char>(b)));
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int trail = 0; trail <= 0xFF; ++trail) {
      check(std::string{static_cast<char>(lead), static_cast<char>(trail)});
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(Cp932Table, WritesEveryCharacterAsIconvDoes) {
#ifdef _WIN32
  GTEST_SKIP() << "the table follows glibc's iconv, which this system does not have";
#endif
  cp932_converter iconv_way(cp932_converter::direction::from_utf8);
  ASSERT_TRUE(iconv_way.ready()) << iconv_way.error();
  int differ = 0;
  for (std::uint32_t u = 0; u < 0x10000; ++u) {
    if (u >= 0xD800 && u < 0xE000) continue;
    const std::string character = utf8_of(u);
    std::string by_iconv, by_table;
    const bool iconv_took = iconv_way.append(character, by_iconv);
    const bool table_took = cp932_table_from_utf8(character, by_table);
    if (iconv_took != table_took || by_iconv != by_table) {
      if (++differ <= 10) ADD_FAILURE() << "U+" << std::hex << u;
    }
  }
  EXPECT_EQ(differ, 0);
}

// What the rows beyond JIS X 0208 hold, and what is refused whole: the facts a reader of the
// table can check against Microsoft's own listing.
TEST(Cp932Table, KnowsTheExtendedRowsAndRefusesWhatIsNoText) {
  const struct {
    const char* cp932;
    const char* utf8;  // nullptr: refused
  } cases[] = {
      {"\x87\x40", "\xe2\x91\xa0"},    // NEC row 13: circled digit one, U+2460
      {"\xed\x40", "\xe7\xba\x8a"},    // NEC's IBM rows: U+7E8A
      {"\xfa\x40", "\xe2\x85\xb0"},    // IBM rows: small roman numeral one, U+2170
      {"\xf0\x40", "\xee\x80\x80"},    // user-defined area: U+E000
      {"\xb6", "\xef\xbd\xb6"},        // half-width katakana ka, U+FF76
      {"A\x82\xa0", "A\xe3\x81\x82"},  // a letter, then hiragana a
      {"\x82", nullptr},               // a lead byte alone
      {"\x82\x20", nullptr},           // a trail byte out of range
  };
  for (const auto& c : cases) {
    std::string out = "x";
    EXPECT_EQ(cp932_table_to_utf8(c.cp932, out), c.utf8 != nullptr) << c.cp932;
    EXPECT_EQ(out, c.utf8 != nullptr ? "x" + std::string(c.utf8) : "x") << c.cp932;
  }
  std::string out = "x";
  EXPECT_FALSE(cp932_table_from_utf8("\xe3\x81\x82\xc3\xa9", out));  // a, then e acute
  EXPECT_FALSE(cp932_table_from_utf8("\xff", out));                  // no UTF-8
  EXPECT_EQ(out, "x");
}

}  // namespace
}  // namespace logxfer
