// SPDX-License-Identifier: MIT
#include "contact/call_sign.h"

#include <gtest/gtest.h>

namespace logxfer {
namespace {

// The split is made at the last slash alone, so JA1ABC/KH6/P keeps KH6 in its call. When the tail
// is empty or four characters long, or nothing stands before the slash, the whole text stays the
// call, slash included, and no character is lost.
TEST(SplitCallText, OneToThreeCharactersBehindTheLastSlashWithACallBeforeThemArePortable) {
  struct {
    const char* text;
    const char* call;
    const char* portable;
  } cases[] = {
      {"JA1ABC/3", "JA1ABC", "3"},
      {"JA1ABC/QRP", "JA1ABC", "QRP"},
      {"JA1ABC/KH6/P", "JA1ABC/KH6", "P"},
      {"JA1ABC/", "JA1ABC/", ""},
      {"JA1ABC/ABCD", "JA1ABC/ABCD", ""},
      {"/3", "/3", ""},
      {"JA1ABC", "JA1ABC", ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const call_parts parts = split_call_text(c.text);
    EXPECT_EQ(parts.call, c.call) << c.text;
    EXPECT_EQ(parts.portable, c.portable) << c.text;
  }
}

// JA1ABC/KH6 shows the order of the rules: the short tail is taken as portable before the longer
// JA1ABC is tried as a call behind a prefix. VP2E with four characters passes as a prefix, VP2EE
// does not.
TEST(SplitCallText, APrefixBeforeTheCallIsWhereTheHomeCallWorksFrom) {
  struct {
    const char* text;
    const char* call;
    const char* portable;
    bool first;
    // Filled in these cases only along with a prefix in front: DL/JA1ABC/P gives DL as portable
    // and P here.
    const char* behind;
  } cases[] = {
      {"VK9/VK3TKB", "VK3TKB", "VK9", true, ""},
      {"JD1/JA1ABC", "JA1ABC", "JD1", true, ""},
      {"KH0/JA1ABC", "JA1ABC", "KH0", true, ""},
      {"DL/JA1ABC", "JA1ABC", "DL", true, ""},
      {"VP2E/W1AW", "W1AW", "VP2E", true, ""},
      // A part behind the slash first; no prefix of five characters, of a lone digit or P.
      {"JA1ABC/KH6", "JA1ABC", "KH6", false, ""},
      {"VP2EE/W1AW", "VP2EE/W1AW", "", false, ""},
      {"3/JA1ABC", "3/JA1ABC", "", false, ""},
      {"P/JA1ABC", "P/JA1ABC", "", false, ""},
      // A prefix, the home call and a portable part behind it: the home call between them.
      {"DL/JA1ABC/P", "JA1ABC", "DL", true, "P"},
      {"KH0/JA1ABC/MM", "JA1ABC", "KH0", true, "MM"},
      // Without a prefix first, or with more than two slashes, the last part alone.
      {"JA1ABC/KH6/P", "JA1ABC/KH6", "P", false, ""},
      {"3/JA1ABC/P", "3/JA1ABC", "P", false, ""},
      {"DL/JA1ABC/1/P", "DL/JA1ABC/1", "P", false, ""},
      {"DL/ABC/P", "DL/ABC", "P", false, ""},
  };
  for (const auto& c : cases) {
    const call_parts parts = split_call_text(c.text);
    EXPECT_EQ(parts.call, c.call) << c.text;
    EXPECT_EQ(parts.portable, c.portable) << c.text;
    EXPECT_EQ(parts.portable_first, c.first) << c.text;
    EXPECT_EQ(parts.behind, c.behind) << c.text;
  }
}

// A single letter can go either way: F is a prefix, P and M are marks. Digits alone are refused,
// and the marks are refused in small letters too.
TEST(IsCallPrefix, LettersWithADigitOrACountrysLettersButNoneOfTheOperatingMarks) {
  for (const char* yes : {"VK9", "JD1", "KH0", "DL", "F", "3D2", "VP2E"}) {
    EXPECT_TRUE(is_call_prefix(yes)) << yes;
  }
  for (const char* no : {"", "3", "12", "P", "M", "MM", "AM", "QRP", "K-1", "p", "qrp", "Mm"}) {
    EXPECT_FALSE(is_call_prefix(no)) << no;
  }
}

TEST(AppendCallWithPortable, PutsTheSlashOnlyBeforeAPortablePart) {
  contact c;
  c.call = "JA1ABC";
  std::string out = "#";
  append_call_with_portable(out, c);
  EXPECT_EQ(out, "#JA1ABC");
  c.portable = "3";
  // The text is added behind what the string already holds, hence the call twice in the expected
  // value.
  append_call_with_portable(out, c);
  EXPECT_EQ(out, "#JA1ABCJA1ABC/3");
  c.call = "VK3TKB";
  c.portable = "VK9";
  c.portable_first = true;
  // Emptied so that the last comparison sees the prefixed form alone.
  out.clear();
  append_call_with_portable(out, c);
  EXPECT_EQ(out, "VK9/VK3TKB");
}

}  // namespace
}  // namespace logxfer
