// SPDX-License-Identifier: MIT
#include "contact/call_sign.h"

#include <gtest/gtest.h>

namespace logxfer {
namespace {

// Only the text behind the last slash is measured: JA1ABC/KH6/P gives up just its P, and
// KH6/JA1ABC stays whole because six characters follow its slash. An empty tail, or a slash with
// nothing before it, also leaves the text unsplit.
TEST(SplitCallText, OneToThreeCharactersBehindTheLastSlashWithACallBeforeThemArePortable) {
  struct {
    const char* text;
    const char* call;
    const char* portable;
  } cases[] = {
      {"JA1ABC/3", "JA1ABC", "3"},
      {"JA1ABC/QRP", "JA1ABC", "QRP"},
      {"KH6/JA1ABC", "KH6/JA1ABC", ""},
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

TEST(AppendCallWithPortable, PutsTheSlashOnlyBeforeAPortablePart) {
  contact c;
  c.call = "JA1ABC";
  std::string out = "#";
  append_call_with_portable(out, c);
  EXPECT_EQ(out, "#JA1ABC");
  c.portable = "3";
  // The text is added behind what out already holds, so the first result stays in front of
  // JA1ABC/3.
  append_call_with_portable(out, c);
  EXPECT_EQ(out, "#JA1ABCJA1ABC/3");
}

}  // namespace
}  // namespace logxfer
