// SPDX-License-Identifier: MIT
#include "base/small_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace logxfer {
namespace {

// Every length up to past the longest one copied by words: the bytes given arrive, and not a
// byte before or after them changes.
TEST(CopySmall, CopiesExactlyTheBytesGivenAtEveryLength) {
  std::string from;
  for (int i = 0; i < 64; ++i) from += static_cast<char>('a' + i % 26);
  for (std::size_t n = 0; n <= 48; ++n) {
    std::string to(n + 16, '#');
    copy_small(to.data() + 8, from.data(), n);
    EXPECT_EQ(to, std::string(8, '#') + from.substr(0, n) + std::string(8, '#')) << n;
  }
}

}  // namespace
}  // namespace logxfer
