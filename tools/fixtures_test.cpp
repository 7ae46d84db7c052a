// SPDX-License-Identifier: MIT
#include "fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

#include "base/le_bytes.h"

namespace logxfer::fixtures {
namespace {

using bytes4 = std::array<unsigned char, 4>;

// Reads MBF the way the converter does: exponent byte 0..2 is zero, otherwise
// (-1)^sign * (1 + fraction / 2^23) * 2^(E - 129).
double decode_mbf(const bytes4& b) {
  // Exponent 3 stands for 2^-126, the smallest nonzero magnitude the encoder produces.
  if (b[3] <= 2) {
    return 0.0;
  }
  // The 0x7F mask removes the sign, which shares this byte with the top of the fraction.
  const std::uint32_t fraction =
      (std::uint32_t{b[2] & 0x7Fu} << 16) | (std::uint32_t{b[1]} << 8) | std::uint32_t{b[0]};
  // A 24-bit significand fits a double exactly, so the tests can compare results with ==
  // semantics. For 00 00 00 81 the fraction is 0 and the power 129 - 129 = 0, giving 1.0.
  const double magnitude = std::ldexp(1.0 + fraction / 8388608.0, b[3] - 129);
  return (b[2] & 0x80) ? -magnitude : magnitude;
}

struct mbf_case {
  double value;
  bytes4 bytes;
};

// Compares with literal bytes, not through decode_mbf, so a mistake made alike in encoder and
// decoder would still show. For instance -3.0 is -1.5 * 2^1: the fraction's top byte 0x40 plus the
// sign gives 0xC0, and the exponent is 1 + 129 = 0x82.
TEST(MbfFromDouble, MatchesKnownBytes) {
  const mbf_case cases[] = {
      {1.0, {0x00, 0x00, 0x00, 0x81}},      {-1.0, {0x00, 0x00, 0x80, 0x81}},
      {921021.0, {0xD0, 0xDB, 0x60, 0x94}}, {0.0, {0x00, 0x00, 0x00, 0x00}},
      {0.5, {0x00, 0x00, 0x00, 0x80}},      {-3.0, {0x00, 0x00, 0xC0, 0x82}},
  };
  for (const mbf_case& c : cases) {
    EXPECT_EQ(mbf_from_double(c.value), c.bytes) << c.value;
  }
}

// Each value must be exactly representable as a float, hence the f suffix on decimals such as
// 101.9f; otherwise rounding would break the equality.
TEST(MbfFromDouble, RoundTripsExactFloats) {
  const double values[] = {
      921021,   101.9f,
      21021,    1,
      -1,       0.5,
      -0.375,   991231,
      100,      0x1.fffffep126 /* largest MBF */,
      -1.0e38f, 0x1p-126 /* smallest */,
      1.5e-38f, -2.5e-30f,
      8388607,  16777215,
      0.1f,     1234.5678f,
  };
  for (const double v : values) {
    EXPECT_EQ(decode_mbf(mbf_from_double(v)), v) << std::hexfloat << v;
  }
}

// These doubles lie between floats. 1 + 2^-24 is halfway between 1 and 1 + 2^-23 and goes down to
// 1, whose last bit is even; 1 + 0x1.8p-23 is also a tie and goes up to 1 + 2^-22.
TEST(MbfFromDouble, RoundsToNearestFloatFirst) {
  const double values[] = {0.1, 101.9, 1 + 0x1p-24 /* tie, to even */, 1 + 0x1.8p-23, 1e-20};
  for (const double v : values) {
    EXPECT_EQ(decode_mbf(mbf_from_double(v)), static_cast<float>(v)) << std::hexfloat << v;
  }
  // The loop's expected values come from the same float conversion the encoder uses, so this
  // literal fixes the tie result independently.
  EXPECT_EQ(decode_mbf(mbf_from_double(1 + 0x1p-24)), 1.0);
}

// Covers both sides of each limit. 0x1.ffffffp126 passes the encoder's range check as a double and
// reaches 2^127 only when rounded to float. At the low end, -0x1.fffffep-127 rounds up to the
// smallest normal float, so it keeps its sign and gets exponent byte 1 + 2 = 3.
TEST(MbfFromDouble, ClampsLargeAndFlushesTinyMagnitudes) {
  const bytes4 largest{0xFF, 0xFF, 0x7F, 0xFF};
  const bytes4 most_negative{0xFF, 0xFF, 0xFF, 0xFF};
  const bytes4 zero{0, 0, 0, 0};
  const double inf = std::numeric_limits<double>::infinity();
  const mbf_case cases[] = {
      {0x1p127, largest},
      {-0x1p127, most_negative},
      {0x1.ffffffp126, largest} /* rounds up to 2^127 */,
      {3.0e38, largest},
      {1e300, largest},
      {inf, largest},
      {-inf, most_negative},
      {0x1p-127, zero},
      {-0x1.fffffcp-127, zero} /* largest subnormal */,
      {-0x1.fffffep-127, {0x00, 0x00, 0x80, 0x03}} /* rounds up to -2^-126 */,
      {1e-45, zero},
      {-0.0, zero},
  };
  for (const mbf_case& c : cases) {
    EXPECT_EQ(mbf_from_double(c.value), c.bytes) << std::hexfloat << c.value;
  }
  // Confirms that the bytes named largest really decode to the largest MBF magnitude, (2 - 2^-23)
  // * 2^126.
  EXPECT_EQ(decode_mbf(largest), 0x1.fffffep126);
}

TEST(MbfFromDouble, RejectsNan) {
  EXPECT_THROW(mbf_from_double(std::nan("")), std::invalid_argument);
}

TEST(MakeLogRecord, DefaultsGiveBlankFieldsAndZeroNumbers) {
  // The explicit length keeps the zero byte, at which a plain literal would end. Serial, spare,
  // call, date, time and band fill the first 24 bytes; from there on everything is blank.
  const std::string expected = std::string("\x01\x00", 2) + std::string(4, '\0') +
                               std::string(10, ' ') + std::string(4 + 2 + 2, '\0') +
                               std::string(log_record_size - 24, ' ');
  EXPECT_EQ(make_log_record(log_fields{}), expected);
}

// Nearly every field gets a value of its own, so a swapped or shifted offset shows up. The builder
// does not validate: it stores a send_flag of '2', which the sample text parser would reject.
TEST(MakeLogRecord, PlacesEveryFieldAtItsOffset) {
  log_fields f;
  f.serial = 0x1234;
  f.spare = {0xDE, 0xAD, 0xBE, 0xEF};
  f.call_field = "JX1ABC/3";
  f.date = 921021;
  f.time_word = 12130;
  f.band_code = 1200;
  f.mode_letter = 's';
  f.reports = "599579";
  f.name_field = "HANAKO";
  f.remarks_head = "FB QSO 73";
  f.rcv_flag = '1';
  f.send_flag = '2';
  f.qsl_mark = 'J';
  f.area_code = "100101";
  f.remarks_tail = "TAIL";
  const std::string r = make_log_record(f);

  // Must stop the test on failure, since the reads below rely on all 64 bytes being present.
  ASSERT_EQ(r.size(), log_record_size);
  EXPECT_EQ(get_le16(r.data()), 0x1234u);
  EXPECT_EQ(r.substr(2, 4), "\xDE\xAD\xBE\xEF");
  EXPECT_EQ(r.substr(6, 10), "JX1ABC/3  ");
  EXPECT_EQ(r.substr(16, 4), "\xD0\xDB\x60\x94");
  EXPECT_EQ(get_le16(r.data() + 20), 12130u);
  EXPECT_EQ(get_le16(r.data() + 22), 1200u);
  EXPECT_EQ(r[24], 's');
  EXPECT_EQ(r.substr(25, 6), "599579");
  EXPECT_EQ(r.substr(31, 6), "HANAKO");
  EXPECT_EQ(r.substr(37, 12), "FB QSO 73   ");
  EXPECT_EQ(r.substr(49, 3), "12J");
  EXPECT_EQ(r.substr(52, 6), "100101");
  EXPECT_EQ(r.substr(58, 6), "TAIL  ");
}

// Words wrap modulo 65536: -2 becomes 65534, or 0xFFFE, and the minimum -32768 becomes 0x8000.
TEST(MakeLogRecord, WritesNegativeWordsAsTwosComplement) {
  log_fields f;
  f.serial = -2;
  f.time_word = -1;
  f.band_code = std::numeric_limits<std::int16_t>::min();
  const std::string r = make_log_record(f);
  EXPECT_EQ(get_le16(r.data()), 0xFFFEu);
  EXPECT_EQ(get_le16(r.data() + 20), 0xFFFFu);
  EXPECT_EQ(get_le16(r.data() + 22), 0x8000u);
}

TEST(MakeLogRecord, CopiesTextBytesAsGivenAndCutsAtWidth) {
  log_fields f;
  // Length 4 carries the embedded zero byte into the field, which must not end the text there.
  f.name_field = std::string("A\0B\xB1", 4);
  f.remarks_head = "THIS IS LONGER THAN TWELVE";
  f.area_code = "1234567";
  f.reports = "59";
  const std::string r = make_log_record(f);
  EXPECT_EQ(r.substr(31, 6), std::string("A\0B\xB1  ", 6));
  EXPECT_EQ(r.substr(37, 12), "THIS IS LONG");
  EXPECT_EQ(r.substr(52, 6), "123456");
  // The seventh digit of area_code must not spill into remarks_tail, the field right after it.
  EXPECT_EQ(r.substr(58, 6), "      ");
  EXPECT_EQ(r.substr(25, 6), "59    ");
}

TEST(MakeLogRecord, RawDateBytesWinOverDate) {
  log_fields f;
  f.date = 921021;
  // The encoder never yields exponent byte 2, so these bytes can only come through unchanged from
  // date_bytes.
  f.date_bytes = bytes4{0x01, 0x02, 0x83, 0x02};
  EXPECT_EQ(make_log_record(f).substr(16, 4), "\x01\x02\x83\x02");
}

TEST(MakeCallField, LaysOutCallSlashAndDesignation) {
  struct call_case {
    const char* call;
    const char* portable;
    const char* field;
  };
  const call_case cases[] = {
      {"JX1ABC", "", "JX1ABC    "},  {"JX1ABC", "3", "JX1ABC/3  "},
      {"JX1AB", "3", "JX1AB /3  "},  {"JX1ABC", "100", "JX1ABC/100"},
      {"JX1ABCD", "", "JX1ABCD   "}, {"JX1ABCD", "2", "JX1ABCD2  "},
  };
  for (const call_case& c : cases) {
    EXPECT_EQ(make_call_field(c.call, c.portable), c.field) << c.call << " " << c.portable;
  }
  // Eight and four characters are each one past the limits of 7 and 3.
  EXPECT_THROW(make_call_field("JX1ABCDE"), std::invalid_argument);
  EXPECT_THROW(make_call_field("JX1ABC", "1234"), std::invalid_argument);
}

// Written as a number instead of being derived from the field list, so a change in the builder's
// header layout fails these tests.
constexpr std::size_t default_header = 97;

TEST(MakeDbaseTable, WritesHeaderDescriptorsAndRecords) {
  const std::string entry0 = "1001  KUMOGAWA CITY";
  // Exactly 34 characters, a 6-digit code and a 28-character name, so this record needs no padding
  // while entry0 needs 15 blanks.
  const std::string entry1 = "100101HIGASHI-KUMOGAWA SHINDEN VLG";
  const std::string t = make_dbase_table({entry0, entry1});

  ASSERT_EQ(t.size(), default_header + 2 * 35 + 1);
  EXPECT_EQ(t[0], '\x03');
  EXPECT_EQ(t.substr(1, 3), "\x5C\x0A\x15");  // 92-10-21
  EXPECT_EQ(get_le32(t.data() + 4), 2u);
  EXPECT_EQ(get_le16(t.data() + 8), default_header);
  EXPECT_EQ(get_le16(t.data() + 10), 35u);
  EXPECT_EQ(t.substr(12, 20), std::string(20, '\0'));

  // A descriptor is 32 bytes: the name zero-filled to 11, the type letter at 11, the length at 16,
  // and zeros elsewhere.
  const std::string code = std::string("CODE", 4) + std::string(7, '\0') + 'C' +
                           std::string(4, '\0') + '\x06' + std::string(15, '\0');
  const std::string name = std::string("NAME", 4) + std::string(7, '\0') + 'C' +
                           std::string(4, '\0') + '\x1C' + std::string(15, '\0');
  EXPECT_EQ(t.substr(32, 32), code);
  EXPECT_EQ(t.substr(64, 32), name);
  EXPECT_EQ(t[96], '\x0D');

  EXPECT_EQ(t.substr(default_header, 35), " " + entry0 + std::string(34 - entry0.size(), ' '));
  EXPECT_EQ(t.substr(default_header + 35, 35), " " + entry1);
  EXPECT_EQ(t.back(), '\x1A');
}

TEST(MakeDbaseTable, FlagsDeletedRecords) {
  dbase_table_options options;
  options.deleted = {0, 2};
  const std::string t = make_dbase_table({"A", "B", "C"}, options);
  EXPECT_EQ(t[default_header], '*');
  EXPECT_EQ(t[default_header + 35], ' ');
  EXPECT_EQ(t[default_header + 70], '*');
  // A deleted record keeps its data; only the flag byte before it changes.
  EXPECT_EQ(t[default_header + 71], 'C');
}

TEST(MakeDbaseTable, HeaderOptionsChangeOnlyWhatTheyName) {
  struct options_case {
    const char* what;
    dbase_table_options options;
    std::uint32_t count;  // stored in the header
    std::size_t records;  // where the first record starts
    std::size_t size;     // whole file
  };
  // The two count cases alter only the number in the header: the file still holds two records and
  // keeps its size.
  dbase_table_options claim_more;
  claim_more.record_count = 5;
  dbase_table_options claim_none;
  claim_none.record_count = 0;
  dbase_table_options no_eof;
  no_eof.eof_mark = false;
  dbase_table_options long_header;
  long_header.header_length = 128;
  // 64 bytes end after the CODE descriptor, so the NAME descriptor and the terminator are cut off
  // and the records follow at once.
  dbase_table_options short_header;
  short_header.header_length = 64;
  const options_case cases[] = {
      {"defaults", {}, 2, default_header, default_header + 70 + 1},
      {"claim more", claim_more, 5, default_header, default_header + 70 + 1},
      {"claim none", claim_none, 0, default_header, default_header + 70 + 1},
      {"no eof mark", no_eof, 2, default_header, default_header + 70},
      {"long header", long_header, 2, 128, 128 + 70 + 1},
      {"short header", short_header, 2, 64, 64 + 70 + 1},
  };
  for (const options_case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string t = make_dbase_table({"1001  ONE", "1002  TWO"}, c.options);
    ASSERT_EQ(t.size(), c.size);
    EXPECT_EQ(get_le32(t.data() + 4), c.count);
    EXPECT_EQ(get_le16(t.data() + 8), c.records);
    EXPECT_EQ(t.substr(c.records, 10), " 1001  ONE");
    EXPECT_EQ(t.substr(c.records + 35, 10), " 1002  TWO");
    // Without the mark the last byte is a padding blank of the second record.
    EXPECT_EQ(t.back() == '\x1A', c.options.eof_mark);
  }
}

// With no entries the file is just the header and the end mark: 97 bytes, 31 zeros up to 128, then
// 0x1A.
TEST(MakeDbaseTable, PadsHeaderWithZerosAfterTerminator) {
  dbase_table_options options;
  options.header_length = 128;
  const std::string t = make_dbase_table({}, options);
  EXPECT_EQ(t[96], '\x0D');
  EXPECT_EQ(t.substr(97, 31), std::string(31, '\0'));
  EXPECT_EQ(t.substr(128), "\x1A");
}

TEST(MakeDbaseTable, RecordLengthPadsOrCutsFieldData) {
  dbase_table_options longer;
  longer.record_length = 40;
  // The second entry has 40 characters for 39 data bytes, so its final Y is the one character
  // dropped.
  const std::string t = make_dbase_table({"1001  KUMOGAWA", std::string(39, 'X') + "Y"}, longer);
  EXPECT_EQ(get_le16(t.data() + 10), 40u);
  EXPECT_EQ(t.substr(default_header, 40), " 1001  KUMOGAWA" + std::string(25, ' '));
  EXPECT_EQ(t.substr(default_header + 40, 40), " " + std::string(39, 'X'));
  EXPECT_EQ(t.size(), default_header + 80 + 1);

  dbase_table_options shorter;
  shorter.record_length = 10;
  const std::string s = make_dbase_table({"1001  KUMOGAWA"}, shorter);
  EXPECT_EQ(get_le16(s.data() + 10), 10u);
  // Ten bytes hold the flag and nine characters of data, and the end mark follows directly.
  EXPECT_EQ(s.substr(default_header), " 1001  KUM\x1A");
}

// Both values sit just outside their limits: index 2 with two entries, and 31 against the minimum
// of 32.
TEST(MakeDbaseTable, RejectsImpossibleOptions) {
  dbase_table_options bad_index;
  bad_index.deleted = {2};
  EXPECT_THROW(make_dbase_table({"A", "B"}, bad_index), std::invalid_argument);
  dbase_table_options tiny_header;
  tiny_header.header_length = 31;
  EXPECT_THROW(make_dbase_table({"A"}, tiny_header), std::invalid_argument);
}

}  // namespace
}  // namespace logxfer::fixtures
