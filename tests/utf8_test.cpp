// SPDX-License-Identifier: MIT
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace logxfer {
namespace {

TEST(Utf8Sequence, GivesTheLengthAndCharacterOfAValidSequenceAndZeroForAnyOther) {
  struct {
    std::string_view text;
    std::size_t length;
    std::uint32_t code;
  } cases[] = {
      {"A", 1, 'A'},
      {"\xC3\xA9", 2, 0xE9},
      {"\xE3\x81\x82", 3, 0x3042},
      {"\xF0\x9F\x93\xBB", 4, 0x1F4FB},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      {"\x80", 0, 0},              // a continuation byte begins nothing
      {"\xC3", 0, 0},              // cut off
      {"\xC3\x41", 0, 0},          // no continuation
      {"\xC0\x80", 0, 0},          // overlong
      {"\xE0\x80\x81", 0, 0},      // overlong, as Shift-JIS bytes can look
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xF8\x88\x80\x80\x80", 0, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t code = 0;
    const std::size_t n = utf8_sequence(c.text, 0, code);
    EXPECT_EQ(n, c.length) << testing::PrintToString(c.text);
    if (n != 0) {
      EXPECT_EQ(code, c.code) << testing::PrintToString(c.text);
    }
  }
}

}  // namespace
}  // namespace logxfer
