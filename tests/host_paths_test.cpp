// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>

#include "host/dos_io.h"

namespace logxfer {
namespace {

// Windows hands names over as UTF-16; the program holds them as UTF-8 and gives them back.
TEST(HostPaths, Utf16NamesGoToUtf8AndBack) {
  struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"", ""},
      {u"MOULOG.DBF", "MOULOG.DBF"},
      {u"C:\\\u4EA4\u4FE1\\\u5730\u57DF\u8868.TXT", "C:\\交信\\地域表.TXT"},
      {u"caf\u00E9", "caf\xC3\xA9"},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      // A character beyond U+FFFF is a surrogate pair in UTF-16, four bytes in UTF-8.
      {u"\U00020BB7.ZQ", "\xF0\xA0\xAE\xB7.ZQ"},
      {u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_from_utf16(c.utf16), c.utf8) << c.utf8;
    EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16) << c.utf8;
  }
}

// A Windows file name may hold a surrogate without its partner; such a name must still open,
// so it comes back from UTF-8 as the same units.
TEST(HostPaths, LoneSurrogatesComeBackUnchanged) {
  const std::u16string names[] = {
      {u'A', char16_t(0xD800), u'B'},
      {char16_t(0xDFFF)},
      {char16_t(0xDC00), char16_t(0xD800)},
      {char16_t(0xD83D), char16_t(0xD83D), char16_t(0xDE00)},
  };
  for (const std::u16string& name : names) {
    EXPECT_EQ(utf16_from_utf8(utf8_from_utf16(name)), name);
  }
  EXPECT_EQ(utf8_from_utf16(std::u16string{char16_t(0xD800)}), "\xED\xA0\x80");
}

TEST(HostPaths, BytesThatAreNotUtf8BecomeReplacementCharacters) {
  struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"\x80", u"\uFFFD"},                                // a stray continuation byte
      {"A\xE4\xBA", u"A\uFFFD\uFFFD"},                    // a sequence cut short at the end
      {"\xE4\xBAZ", u"\uFFFD\uFFFDZ"},                    // and in the middle
      {"\xC0\xAF", u"\uFFFD\uFFFD"},                      // an over-long slash
      {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},            // the same in three bytes
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xFF\xFE", u"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf16_from_utf8(c.utf8), c.utf16);
}

TEST(HostPaths, PosixShowsAndChoosesByThePathsOwnBytes) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows spells a path in its code page";
#else
  for (const std::string path : {"", "ALLJA.DBF", "交信記録/地域表.TXT", "\x93\x64\x98\x62"}) {
    EXPECT_EQ(code_page_spelling(path), path);
  }
#endif
}

}  // namespace
}  // namespace logxfer
