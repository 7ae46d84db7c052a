// SPDX-License-Identifier: MIT
#include "host/cp932_encoder.h"

#include <gtest/gtest.h>

#include <string>

namespace logxfer {
namespace {

// Microsoft's code page 932, not JIS X 0208 alone: the NEC row 13 circled digits and the
// full-width tilde are in it; characters it lacks are refused rather than fitted.
TEST(Cp932Encoder, GivesTheCodePagesBytesOrRefuses) {
  cp932_encoder encoder;
  ASSERT_TRUE(encoder.ready()) << encoder.error();
  const struct {
    const char* utf8;
    const char* cp932;  // nullptr: refused
  } cases[] = {
      {"\xe5\xa4\xaa", "\x91\xbe"},   // U+592A
      {"\xe3\x81\x82", "\x82\xa0"},   // U+3042, hiragana a
      {"\xef\xbd\xb6", "\xb6"},       // U+FF76, half-width katakana ka
      {"\xe2\x91\xa0", "\x87\x40"},   // U+2460, circled digit one (NEC row 13)
      {"\xef\xbd\x9e", "\x81\x60"},   // U+FF5E, full-width tilde
      {"\xc3\xa9", nullptr},          // U+00E9, e with acute
      {"\xf0\x9f\x98\x80", nullptr},  // U+1F600, an emoji
  };
  for (const auto& c : cases) {
    std::string out = "x";
    const bool taken = encoder.append_cp932(c.utf8, out);
    EXPECT_EQ(taken, c.cp932 != nullptr) << c.utf8;
    EXPECT_EQ(out, c.cp932 != nullptr ? "x" + std::string(c.cp932) : "x") << c.utf8;
  }
}

}  // namespace
}  // namespace logxfer
