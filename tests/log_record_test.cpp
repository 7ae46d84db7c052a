// SPDX-License-Identifier: MIT
#include "station_log/log_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fixtures.h"

namespace logxfer {
namespace {

using fixtures::log_fields;
using fixtures::make_log_record;
using fixtures::mbf_from_double;

// The bytes must hold at least log_record_size of them, since the copy takes that many unchecked.
// The zero after them ends the record, so text read up to its last byte still stops.
log_record record_from(const std::string& bytes) {
  log_record r;
  std::memcpy(r.bytes, bytes.data(), log_record_size);
  r.bytes[log_record_size] = 0;
  return r;
}

log_texts decode(const log_fields& f) { return decode_log_record(record_from(make_log_record(f))); }

// The last byte is the exponent, biased so that 0x81 stands for 1.0, and the top bit of the third
// is the sign over an implied leading one. For d0 db 60 94 the mantissa is 0xE0DBD0, or 14736336,
// and exponent 0x94 makes that 14736336 / 16 = 921021. Exponent 0 is zero whatever the other bytes
// hold, and so is exponent 2, whose values lie below the smallest normal float.
TEST(MbfToFloat, KnownBytesGiveTheirValues) {
  struct {
    unsigned char bytes[4];
    float value;
  } cases[] = {
      {{0x00, 0x00, 0x00, 0x81}, 1.0f},      {{0x00, 0x00, 0x80, 0x81}, -1.0f},
      {{0xd0, 0xdb, 0x60, 0x94}, 921021.0f}, {{0xff, 0xff, 0xff, 0x02}, 0.0f},
      {{0x12, 0x34, 0x56, 0x00}, 0.0f},      {{0x00, 0x00, 0x00, 0x80}, 0.5f},
  };
  for (const auto& c : cases) EXPECT_EQ(mbf_to_float(c.bytes), c.value) << c.value;
}

// Values such as 101.9 have no exact binary form, so the result is held to the nearest float and
// not to the double.
TEST(MbfToFloat, RoundTripsWithTheFixtureEncoder) {
  for (double v : {1.0, -1.0, 921021.0, 21021.0, 101.9, 0.25, 1e-30, 3e9, -123456.0, 1e37}) {
    auto bytes = mbf_from_double(v);
    EXPECT_EQ(mbf_to_float(bytes.data()), static_cast<float>(v)) << v;
  }
}

// Five columns are a minimum: -32768 comes out whole in six characters, so the text needs room for
// those and the ending zero.
TEST(DecodeLogRecord, SerialIsRightAlignedInFiveColumns) {
  struct {
    std::int16_t serial;
    const char* text;
  } cases[] = {{7, "    7"}, {12, "   12"}, {-1, "   -1"}, {12345, "12345"}, {-32768, "-32768"}};
  for (const auto& c : cases) {
    log_fields f;
    f.serial = c.serial;
    EXPECT_STREQ(decode(f).serial_text, c.text) << c.serial;
  }
}

// The fraction is dropped, the number is held within 32 bits, and its text is padded to six
// columns, cut to six and zero-filled. So 3e9 becomes 2147483647 and then 214748, while -5 becomes
// 0000-5 with the zeros before the sign.
TEST(DecodeLogRecord, DateIsSixDigitsWithLeadingZeros) {
  struct {
    double value;
    const char* text;
  } cases[] = {
      {921021.0, "921021"}, {21021.0, "021021"},   {101.9, "000101"},
      {0.0, "000000"},      {-5.0, "0000-5"},      {3e9, "214748"},
      {-3e9, "-21474"},     {1234567.0, "123456"}, {999999.9, "999999"},
  };
  for (const auto& c : cases) {
    log_fields f;
    f.date = c.value;
    EXPECT_STREQ(decode(f).date_text, c.text) << c.value;
  }
  log_fields tiny_exponent;
  tiny_exponent.date_bytes = std::array<unsigned char, 4>{0xff, 0xff, 0x7f, 0x02};
  EXPECT_STREQ(decode(tiny_exponent).date_text, "000000");
}

// Only 10000 to 19999 means zone J, with 10000 taken off. Any other word is U and keeps its
// remainder by 10000, sign included: 21234 gives 1234, and -11234 gives -1234, which is five
// characters long.
TEST(DecodeLogRecord, TimeWordGivesTimeAndZone) {
  struct {
    std::int16_t word;
    const char* time;
    const char* zone;
  } cases[] = {
      {1234, "1234", "U"},  {11234, "1234", "J"},  {10000, "0000", "J"},   {19999, "9999", "J"},
      {20000, "0000", "U"}, {21234, "1234", "U"},  {9, "0009", "U"},       {-5, "00-5", "U"},
      {9999, "9999", "U"},  {-1234, "-1234", "U"}, {-11234, "-1234", "U"}, {0, "0000", "U"},
  };
  for (const auto& c : cases) {
    log_fields f;
    f.time_word = c.word;
    log_texts t = decode(f);
    EXPECT_STREQ(t.time_text, c.time) << c.word;
    EXPECT_STREQ(t.zone_text, c.zone) << c.word;
  }
}

// A field with all ten places filled has no zero byte of its own, yet its text must end there. The
// explicit lengths keep the zero bytes inside the test strings.
TEST(DecodeLogRecord, CallTextStopsAtZeroByteAndKeepsBlanks) {
  const struct {
    std::string field;
    const char* text;
  } cases[] = {{"JX1ABC/3  ", "JX1ABC/3  "},
               {std::string("JX1\0BC", 6), "JX1"},
               {"JX1ABCDEFG", "JX1ABCDEFG"},
               {std::string(10, '\0'), ""}};
  for (const auto& c : cases) {
    log_fields f;
    f.call_field = c.field;
    const log_texts t = decode(f);
    EXPECT_STREQ(t.call_text, c.text);
    EXPECT_EQ(t.call_length, std::strlen(c.text)) << c.text;
  }
}

// Codes 2, 4, 8, 14 and 145 have texts of their own; any other is its decimal number, padded or
// cut to four characters, so 12345 loses its last digit.
TEST(BandText, KnownCodesAndNumbersCutToFour) {
  struct {
    std::int16_t code;
    const char* text;
  } cases[] = {
      {2, "1.9 "},     {4, "3.5 "},     {8, "3.8 "},   {14, "14. "},   {145, "144 "},
      {7, "7   "},     {21, "21  "},    {144, "144 "}, {1200, "1200"}, {1296, "1296"},
      {10000, "1000"}, {12345, "1234"}, {-1, "-1  "},  {0, "0   "},    {-32768, "-327"},
  };
  for (const auto& c : cases) EXPECT_STREQ(band_text(c.code), c.text) << c.code;
}

TEST(ModeText, LettersOfBothCasesAndOtherBytes) {
  struct {
    unsigned char letter;
    const char* text;
  } cases[] = {
      {'A', "AM "}, {'a', "AM "}, {'C', "CW "},     {'c', "CW "}, {'F', "FM "}, {'f', "FM "},
      {'P', "PKT"}, {'p', "PKT"}, {'R', "RTY"},     {'r', "RTY"}, {'S', "SSB"}, {'s', "SSB"},
      {'x', "x  "}, {' ', "   "}, {0xB1, "\xB1  "}, {0, ""},
  };
  for (const auto& c : cases) EXPECT_STREQ(mode_text(c.letter), c.text) << int(c.letter);
  // Every byte that is not a mode letter: itself and two blanks.
  const std::string letters = "ACFPRSacfprs";
  // Starts at 1 because a zero byte gives an empty text, without the two blanks.
  for (int c = 1; c < 256; ++c) {
    if (letters.find(static_cast<char>(c)) != std::string::npos) continue;
    EXPECT_EQ(mode_text(static_cast<unsigned char>(c)), std::string(1, static_cast<char>(c)) + "  ")
        << c;
  }
}

TEST(FlagText, OnlyTheDigitOneIsSet) {
  EXPECT_STREQ(flag_text('1'), "*");
  for (unsigned char c : {'0', ' ', '*', 'Y', '\0', '\xff'}) EXPECT_STREQ(flag_text(c), " ");
}

// Blanks inside and after the digits turn to zeros too, not just the leading ones.
TEST(ZeroFill, TurnsEveryBlankIntoZero) {
  char text[] = " 1 2  ";
  EXPECT_STREQ(zero_fill(text), "010200");
  char minus[] = "  -5";
  EXPECT_STREQ(zero_fill(minus), "00-5");
}

}  // namespace
}  // namespace logxfer
