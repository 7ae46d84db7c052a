// SPDX-License-Identifier: MIT
#include "base/le_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace logxfer {
namespace {

// The fixture builders and the tests read and write the dBASE numbers through these too: the
// byte order is stated here in bytes, as a hex dump of the files shows it.
TEST(LeBytes, LeastSignificantByteFirstInEitherKindOfBuffer) {
  struct {
    std::uint32_t value;
    const char* bytes;
  } cases[] = {
      {0x00000000, "\x00\x00\x00\x00"},
      {0x00000221, "\x21\x02\x00\x00"},  // 545, a HAMLOG header length
      {0x12345678, "\x78\x56\x34\x12"},
      {0xFFFFFFFE, "\xFE\xFF\xFF\xFF"},
  };
  for (const auto& c : cases) {
    const std::string expected(c.bytes, 4);
    std::string text(4, '?');
    put_le32(text.data(), c.value);
    EXPECT_EQ(text, expected) << c.value;
    unsigned char raw[4] = {};
    put_le32(raw, c.value);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw), 4), expected) << c.value;
    EXPECT_EQ(get_le32(expected.data()), c.value);
    EXPECT_EQ(get_le32(raw), c.value);

    std::string half(2, '?');
    put_le16(half.data(), static_cast<std::uint16_t>(c.value));
    EXPECT_EQ(half, expected.substr(0, 2)) << c.value;
    EXPECT_EQ(get_le16(expected.data()), static_cast<std::uint16_t>(c.value));
    EXPECT_EQ(get_le16(raw), static_cast<std::uint16_t>(c.value));
  }
}

}  // namespace
}  // namespace logxfer
