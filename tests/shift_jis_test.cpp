// SPDX-License-Identifier: MIT
#include "host/shift_jis.h"

#include <gtest/gtest.h>

#include <string>

namespace logxfer {
namespace {

// Checks the conversion of Shift JIS text, as code page 932 defines it, into UTF-8. Tables of byte
// strings go through convert, which returns the text and how much of the input was no text. Valid
// text must come out whole with a count of 0; broken text must show U+FFFD in the right places and
// go on with the next character.
struct converted {
  std::string utf8;
  // Counts input bytes, not replacement characters: the pair 0x85 0xA0 leaves one U+FFFD but
  // counts 2.
  std::size_t not_text;
};

// Each text gets a converter and a result string of its own, so that a first byte left open at the
// end of one case cannot reach the next.
converted convert(const std::string& shift_jis) {
  shift_jis_converter converter;
  converted c;
  c.not_text = append_shift_jis_as_utf8(shift_jis, converter, c.utf8);
  return c;
}

TEST(ShiftJis, TheSystemHasACodePage932Converter) {
  shift_jis_converter converter;
  EXPECT_TRUE(converter.ready()) << converter.error();
}

TEST(ShiftJis, CharactersOfCodePage932BecomeTheirUtf8) {
  struct {
    const char* shift_jis;
    const char* utf8;
    const char* what;
  } cases[] = {
      {"KUMOGAWA CITY", "KUMOGAWA CITY", "ASCII stays as it is"},
      {"\\~", "\\~", "0x5C and 0x7E are ASCII in code page 932"},
      {"\x93\x8c\x8b\x9e\x93\x73", "\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd", "Tokyo-to"},
      {"\x95\x5c", "\xe8\xa1\xa8", "a kanji whose second byte is 0x5C"},
      {"\xb6\xc0\xb6\xc5", "\xef\xbd\xb6\xef\xbe\x80\xef\xbd\xb6\xef\xbe\x85",
       "half-width katakana"},
      {"\x87\x40", "\xe2\x91\xa0", "NEC special character: circled digit one"},
      {"\xfa\x40", "\xe2\x85\xb0", "IBM extension: small roman numeral one"},
      {"\xed\x40", "\xe7\xba\x8a", "NEC-selected IBM extension"},
      {"\x81\x60", "\xef\xbd\x9e", "wave dash as Microsoft maps it: fullwidth tilde"},
      {"A\x82\xa0"
       "B",
       "A\xe3\x81\x82"
       "B",
       "hiragana between ASCII"},
  };
  for (const auto& c : cases) {
    const converted got = convert(c.shift_jis);
    EXPECT_EQ(got.utf8, c.utf8) << c.what;
    EXPECT_EQ(got.not_text, 0u) << c.what;
  }
}

// A bad first byte must not swallow what follows it. 0x85 0x41 is a pair without a character, so
// 0x85 becomes U+FFFD and 0x41 stays as "A", count 1.
TEST(ShiftJis, WhatIsNoShiftJisTextBecomesReplacementCharactersAndIsCounted) {
  const std::string fffd = "\xef\xbf\xbd";
  struct {
    std::string shift_jis;
    std::string utf8;
    std::size_t not_text;
    const char* what;
  } cases[] = {
      {"AB\x93", "AB" + fffd, 1, "a first byte at the end"},
      {"\x93"
       "12",
       fffd + "12", 1, "a first byte before a byte that no pair ends with"},
      {"\x93\x20"
       "A",
       fffd + " A", 1, "a first byte before a blank"},
      {"\x85\x41"
       "B",
       fffd + "AB", 1, "an unknown pair: its ASCII second byte stays"},
      {"\x85\xa0"
       "B",
       fffd + "B", 2, "an unknown pair with a second byte above ASCII"},
      {"\x80\xa0\xfd\xfe\xff", fffd + fffd + fffd + fffd + fffd, 5, "bytes no character starts"},
      {"A\x01\x1f\x7f"
       "B",
       "A" + fffd + fffd + fffd + "B", 3, "control characters, which XML cannot carry"},
      {"\t\n\r", fffd + fffd + fffd, 3, "tab and line ends: a text field has none"},
      {"\x93\x8c\xfd\x8b\x9e", "\xe6\x9d\xb1" + fffd + "\xe4\xba\xac", 1,
       "one bad byte between two kanji"},
  };
  for (const auto& c : cases) {
    const converted got = convert(c.shift_jis);
    EXPECT_EQ(got.utf8, c.utf8) << c.what;
    // Compared besides the text, since the text alone cannot tell one lost byte from two.
    EXPECT_EQ(got.not_text, c.not_text) << c.what;
  }
}

}  // namespace
}  // namespace logxfer
