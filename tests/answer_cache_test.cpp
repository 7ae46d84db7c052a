// SPDX-License-Identifier: MIT
#include "base/answer_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace logxfer {
namespace {

// Texts of every length a slot takes, and for each the same text with one byte changed at
// each place (a letter's case, a zero byte, a byte above ASCII): a kept answer given for any
// other text than its own would show as an answer that is not the text asked for.
std::vector<std::string> texts_that_differ_by_one_byte() {
  const std::string base = "14.074815/JA1AB";
  std::vector<std::string> texts;
  for (std::size_t n = 0; n <= answer_cache<std::string>::text_max; ++n) {
    const std::string text = base.substr(0, n);
    texts.push_back(text);
    texts.push_back(text + '\0');
    for (std::size_t at = 0; at < n; ++at) {
      for (const char other : {'\0', 'j', '\xff'}) {
        std::string changed = text;
        changed[at] = other;
        texts.push_back(changed);
      }
    }
  }
  return texts;
}

TEST(AnswerCache, GivesEachTextItsOwnAnswerAndMakesItOnce) {
  answer_cache<std::string> cache;
  const std::vector<std::string> texts = texts_that_differ_by_one_byte();
  int made = 0;
  // Twice through, so that the second round meets the answers the first one kept.
  for (int round = 0; round < 2; ++round) {
    for (const std::string& text : texts) {
      const std::string answer = cache.get({text}, [&] {
        ++made;
        return text;
      });
      ASSERT_EQ(answer, text) << "round " << round << ", a text of " << text.size() << " bytes";
    }
  }
  // The slots are few, so texts push each other out; but a text asked for twice in a row is
  // kept.
  const std::string_view call = "JA1ABC";
  const int before = made;
  cache.get({call}, [&] {
    ++made;
    return std::string(call);
  });
  cache.get({call}, [&] {
    ++made;
    return std::string("not kept");
  });
  EXPECT_EQ(made, before + 1);
}

TEST(AnswerCache, TellsTwoTextsApartByWhereOneEndsAndTheNextBegins) {
  answer_cache<std::string, 2> cache;
  const std::vector<std::pair<std::string_view, std::string_view>> pairs = {
      {"FT8", ""},     {"FT", "8"},       {"", "FT8"},       {"MFSK", "FT4"},   {"MFSK", "FT"},
      {"MFSKFT4", ""}, {"12345678", "9"}, {"1234567", "89"}, {"123456789", ""}, {"", ""},
  };
  for (int round = 0; round < 2; ++round) {
    for (const auto& texts : pairs) {
      const std::string both = std::string(texts.first) + "|" + std::string(texts.second);
      EXPECT_EQ(cache.get({texts.first, texts.second}, [&] { return both; }), both);
    }
  }
}

TEST(AnswerCache, MakesTheAnswerOfATextTooLongForASlotEachTime) {
  answer_cache<int> cache;
  const std::string text(answer_cache<int>::text_max + 1, 'A');
  int made = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.get({text}, [&] { return ++made; }), i + 1);
}

}  // namespace
}  // namespace logxfer
