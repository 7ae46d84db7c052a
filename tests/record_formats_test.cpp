// SPDX-License-Identifier: MIT
// The per-record texts are made without a general printf. These tests hold them to the printf
// formats they stand for, over whole value ranges and edge values: serial "%5d", date "%6ld",
// time "%4d", band "%d    ", the listing line "%s%s%s%s%s%s\n" and the progress counter
// "\x1b[6D%6ld".
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console_texts.h"
#include "host/dos_io.h"
#include "error_capture.h"
#include "fixtures.h"
#include "station_log/log_record.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using fixtures::log_fields;
using testing::dos;
using testing::error_stream_capture;
using testing::stream_capture;
using testing::temp_dir;

log_record record_from(const log_fields& f) {
  const std::string bytes = fixtures::make_log_record(f);
  log_record r;
  std::memcpy(r.bytes, bytes.data(), log_record_size);
  r.bytes[log_record_size] = 0;
  return r;
}

std::string printf_text(const char* format, long value) {
  char text[64];
  const int n = std::snprintf(text, sizeof text, format, value);
  return std::string(text, static_cast<std::size_t>(n));
}

std::string zero_filled(std::string text) {
  for (char& c : text) {
    if (c == ' ') c = '0';
  }
  return text;
}

TEST(RecordFormats, SerialTextIsPrintfFiveColumnsForEverySerial) {
  for (long serial = INT16_MIN; serial <= INT16_MAX; ++serial) {
    log_fields f;
    f.serial = static_cast<std::int16_t>(serial);
    const log_texts t = decode_log_record(record_from(f));
    ASSERT_EQ(t.serial_text, printf_text("%5d", serial)) << serial;
    ASSERT_EQ(t.serial_length, std::strlen(t.serial_text)) << serial;
  }
}

TEST(RecordFormats, TimeTextIsPrintfFourColumnsForEveryTimeWord) {
  for (long word = INT16_MIN; word <= INT16_MAX; ++word) {
    log_fields f;
    f.time_word = static_cast<std::int16_t>(word);
    const bool zone_j = word >= 10000 && word <= 19999;
    const long time = zone_j ? word - 10000 : word % 10000;
    const log_texts t = decode_log_record(record_from(f));
    ASSERT_EQ(t.time_text, zero_filled(printf_text("%4d", time))) << word;
    ASSERT_EQ(t.time_length, std::strlen(t.time_text)) << word;
    ASSERT_STREQ(t.zone_text, zone_j ? "J" : "U") << word;
  }
}

TEST(RecordFormats, BandTextOfAnUnnamedCodeIsPrintfCutToFour) {
  for (long code = INT16_MIN; code <= INT16_MAX; ++code) {
    if (code == 2 || code == 4 || code == 8 || code == 14 || code == 145) continue;
    ASSERT_EQ(band_text(static_cast<std::int16_t>(code)), printf_text("%d    ", code).substr(0, 4))
        << code;
  }
}

TEST(RecordFormats, DateTextIsPrintfSixColumnsCutToSix) {
  const double values[] = {0,         1,       -1,      9,          99999,         100000,
                           999999,    1000000, 9999999, -99999,     -100000,       921021,
                           21021,     101.9,   -0.5,    2147483520, -2147483648.0, 123456789,
                           -12345678, 32767,   -32768,  1e9};
  std::vector<double> dates(std::begin(values), std::end(values));
  // Across the six-digit range, in steps that meet every digit in every place.
  for (long v = 0; v <= 1000000; v += 997) dates.push_back(static_cast<double>(v));
  for (double v : dates) {
    log_fields f;
    f.date = v;
    const log_record r = record_from(f);
    const auto number = static_cast<long>(
        static_cast<std::int32_t>(mbf_to_float(r.bytes + log_field::date_mbf.offset)));
    EXPECT_EQ(decode_log_record(r).date_text, zero_filled(printf_text("%6ld", number).substr(0, 6)))
        << v;
  }
}

TEST(RecordFormats, ListingLineIsThePrintfLineAndGoesOutWithDosLineEnds) {
  std::vector<log_fields> contacts;
  for (int i = 0; i < 40; ++i) {
    log_fields f;
    f.serial = static_cast<std::int16_t>(i % 2 ? -32768 + i : 7 * i + 1);
    f.call_field =
        i % 5 == 0 ? std::string("JX1\0BC", 6) : fixtures::make_call_field("JX1ABC", "3");
    f.date = 850101 + 397 * i;
    f.time_word = static_cast<std::int16_t>(i % 3 ? 10000 + 37 * i : -97 * i);
    f.band_code = static_cast<std::int16_t>(i % 4 ? 145 : 1000 * i);
    f.mode_letter = i % 7 == 0 ? '\0' : "ACFPRSx"[i % 7];
    f.reports = i % 6 == 0 ? std::string("59\n57 ") : "599579";  // a line feed of the record's own
    f.name_field = "HANAKO";
    f.remarks_head = i % 8 == 0 ? std::string("FB\0QSO", 6) : "FB QSO";
    f.rcv_flag = '1';
    f.area_code = "100101";
    f.remarks_tail = i % 9 == 0 ? "" : "PORT";
    contacts.push_back(f);
  }

  std::string expected;
  temp_dir dir;
  stream_capture out(std_out(), 1, dir / "standard_output");
  for (const log_fields& f : contacts) {
    const log_record r = record_from(f);
    const log_texts t = decode_log_record(r);
    char line[listing_line_max];
    const std::size_t n = format_listing_line(t, r, line);
    char printf_line[256];
    std::snprintf(printf_line, sizeof printf_line, "%s%s%s%s%s%s\n", t.serial_text, t.call_text,
                  t.date_text, t.time_text, t.freq_text, r.text(log_field::mode_letter));
    EXPECT_EQ(std::string(line, n), printf_line);
    // As the driver writes it: standard output is a text stream, and every line feed in the
    // line, the record's own too, goes out as CR LF.
    std_out().write(line, n);
    expected += dos(printf_line);
  }
  EXPECT_EQ(out.text(), expected);
}

// Counters go up by one in a run, and each count's text is made from the one before: every count
// from 0 past the six-digit range, and steps that break the run in every way.
TEST(RecordFormats, ProgressCounterIsPrintfSixColumnsForEveryCountInARun) {
  std::vector<long> counts;
  for (long c = 0; c <= 1000002; ++c) counts.push_back(c);
  for (long c : {5L, 6L, 6L, 5L, 99L, 100L, -2L, -1L, 0L, 999998L, 999999L, 1000000L, 41L, 42L})
    counts.push_back(c);
  memory_progress shown;
  std::string expected;
  for (long c : counts) {
    shown.progress(c);
    expected += printf_text("\x1b[6D%6ld", c);
  }
  EXPECT_TRUE(shown.text() == expected) << "the texts differ from printf's";
}

TEST(RecordFormats, ProgressCounterIsPrintfSixColumns) {
  const long counts[] = {0,        1,        9,     10,     99999,   100000,    999999,
                         1000000,  9999999,  -1,    -99999, -100000, INT32_MAX, INT32_MIN,
                         LONG_MAX, LONG_MIN, 32767, 65535,  65536};
  std::string expected;
  temp_dir dir;
  error_stream_capture err(dir);
  for (long c : counts) {
    show_progress(c);
    expected += printf_text(progress_format, c);
  }
  EXPECT_EQ(err.text(), expected);
}

}  // namespace
}  // namespace logxfer
