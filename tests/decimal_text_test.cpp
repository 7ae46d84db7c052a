// SPDX-License-Identifier: MIT
#include "base/decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace logxfer {
namespace {

// What printf's "%*ld" makes of the value, the text put_decimal must match.
std::string printf_text(long value, int width) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, "%*ld", width, value);
  return std::string(text, static_cast<std::size_t>(n));
}

std::string put_decimal_text(long value, int width) {
  char text[64];
  // Bytes behind the text must stay as they were: fill them with a mark first.
  std::memset(text, '#', sizeof text);
  const std::size_t n = put_decimal(text, value, static_cast<std::size_t>(width));
  EXPECT_EQ(text[n], '#') << "wrote past its count for " << value;
  return std::string(text, n);
}

TEST(PutDecimal, MatchesPrintfOverEdgeValuesAndWidths) {
  std::vector<long> values = {LONG_MIN,
                              LONG_MIN + 1,
                              INT32_MIN,
                              INT32_MIN + 1L,
                              -1000000,
                              -999999,
                              -100000,
                              -99999,
                              -32768,
                              -10000,
                              -9999,
                              -1000,
                              -999,
                              -100,
                              -99,
                              -10,
                              -9,
                              -1,
                              0,
                              1,
                              9,
                              10,
                              99,
                              100,
                              999,
                              1000,
                              9999,
                              10000,
                              32767,
                              99999,
                              100000,
                              999999,
                              1000000,
                              INT32_MAX,
                              LONG_MAX - 1,
                              LONG_MAX};
  if (LONG_MAX > INT32_MAX) {
    // Just outside the 32-bit range, where a long is wider.
    values.push_back(static_cast<long>(static_cast<long long>(INT32_MIN) - 1));
    values.push_back(static_cast<long>(static_cast<long long>(INT32_MAX) + 1));
  }
  for (int width : {0, 1, 2, 4, 5, 6, 7, 11, 12, 20, 24}) {
    for (long v : values) {
      EXPECT_EQ(put_decimal_text(v, width), printf_text(v, width))
          << "value " << v << " width " << width;
    }
  }
}

// Every value a 16-bit word holds, at the widths the record texts use.
TEST(PutDecimal, MatchesPrintfForEverySixteenBitValue) {
  for (long v = INT16_MIN; v <= INT16_MAX; ++v) {
    for (int width : {0, 4, 5, 6}) {
      ASSERT_EQ(put_decimal_text(v, width), printf_text(v, width))
          << "value " << v << " width " << width;
    }
  }
}

TEST(PutDecimal, MatchesPrintfAcrossEveryDigitCount) {
  // Powers of ten and their neighbours, both signs: every length a long has.
  for (long p = 1; p <= LONG_MAX / 10; p *= 10) {
    for (long v : {p - 1, p, p + 1, 10 * p - 1, -(p - 1), -p, -(p + 1), -(10 * p - 1)}) {
      EXPECT_EQ(put_decimal_text(v, 6), printf_text(v, 6)) << v;
    }
  }
}

// Every value of six digits or fewer, where a number fits the width of the serial or the
// progress counter.
TEST(PutDecimal, MatchesPrintfForEveryValueOfUpToSixDigits) {
  for (long v = 0; v <= 1000000; ++v) {
    ASSERT_EQ(put_decimal_text(v, 6), printf_text(v, 6)) << v;
    if (v <= 100000) {
      ASSERT_EQ(put_decimal_text(v, 5), printf_text(v, 5)) << v;
    }
  }
}

// Every value of the digit counts the date and time texts use.
TEST(PutDigits, MatchesPrintfWithLeadingZerosForEveryValue) {
  for (unsigned digits : {4u, 6u}) {
    unsigned long end = 1;
    for (unsigned i = 0; i < digits; ++i) end *= 10;
    char expected[16];
    char text[16];
    for (unsigned long v = 0; v < end; ++v) {
      std::snprintf(expected, sizeof expected, "%0*lu", static_cast<int>(digits), v);
      std::memset(text, '#', sizeof text);
      put_digits(text, static_cast<std::uint32_t>(v), digits);
      ASSERT_EQ(std::string(text, digits + 1), std::string(expected) + "#") << v;
    }
  }
  // Nine digits, the most it takes, at both ends of their range.
  for (std::uint32_t v : {0u, 1u, 99999999u, 100000000u, 999999998u, 999999999u}) {
    char expected[16];
    char text[16];
    std::snprintf(expected, sizeof expected, "%09u", v);
    put_digits(text, v, 9);
    EXPECT_EQ(std::string(text, 9), expected) << v;
  }
}

}  // namespace
}  // namespace logxfer
