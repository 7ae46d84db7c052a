// SPDX-License-Identifier: MIT
// Damaged and hostile area tables: both forms cut at every length, and dBASE headers whose
// numbers lie (counts around the 7,999-entry limit and with bit 31 set, header lengths past the
// end of the file, record lengths from 0 to 65,535). Every case states its entries, or the
// message and exit status it ends the run with.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "area/area_table.h"
#include "area_tables.h"
#include "base/le_bytes.h"
#include "console_texts.h"
#include "error_capture.h"
#include "files.h"
#include "fixtures.h"
#include "in_process_run.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using namespace testing;
using fixtures::dbase_table_options;
using fixtures::make_dbase_table;

// Codes in order as the loaders check it: at most 6 characters, bytes unsigned, a shorter text
// ending its code.
bool codes_in_order(const std::vector<std::string>& entries) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].substr(0, 6) < entries[i - 1].substr(0, 6)) return false;
  }
  return true;
}

// What a DOS text stream makes of the bytes, line by line: CR LF is a line end, a lone CR a
// character, Ctrl-Z the end of the file; each line, and a last one without a line end, gives
// its first 34 characters. (Every line here is shorter than the 127 characters of one read.)
std::vector<std::string> text_entries(std::string bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::vector<std::string> entries;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) {
      if (bytes[i] == '\r') ++i;
      entries.push_back(line.substr(0, 34));
      line.clear();
    } else {
      line += bytes[i];
    }
  }
  if (!line.empty()) entries.push_back(line.substr(0, 34));
  return entries;
}

TEST(DamagedAreaText, CutAtEveryLength) {
  const std::string full =
      "100101SAMPLE CITY\r\n"
      "100102OTHER TOWN\n"
      "100103A NAME LONGER THAN ITS TWENTY-EIGHT PLACES\r\n"
      "\r\n"
      "200101LAST\r\n"
      "\x1a"
      "300101AFTER THE END MARK\r\n";
  for (std::size_t length = 0; length <= full.size(); ++length) {
    SCOPED_TRACE(::testing::Message() << "cut at " << length);
    const std::vector<std::string> expected = text_entries(full.substr(0, length));
    const loaded_table l = load_table_file("ALLJA.TXT", full.substr(0, length));
    EXPECT_EQ(l.entries, expected);
    EXPECT_EQ(l.result.ordered, codes_in_order(expected));
    EXPECT_EQ(l.error_stream, counters(0, static_cast<int>(expected.size())) + end_of_counters);
  }
}

// The dBASE loader at every length of a table: a file shorter than the header numbers is an
// empty table; records start at the header length; a record cut short is not a record, and the
// counter shows the number of the record it tried to read.
TEST(DamagedAreaDbase, CutAtEveryLength) {
  const std::vector<std::string> records = {"100101SAMPLE CITY", "100102OTHER TOWN",
                                            "100103DELETED", "050101OUT OF ORDER"};
  for (std::uint16_t record_length : {35, 300}) {
    dbase_table_options options;
    options.record_length = record_length;
    options.deleted = {2};
    const std::string full = make_dbase_table(records, options);
    const std::size_t header_length = 97;
    for (std::size_t length = 0; length <= full.size(); ++length) {
      SCOPED_TRACE(::testing::Message()
                   << "record length " << record_length << ", cut at " << length);
      std::vector<std::string> expected;
      std::string shown;
      if (length >= 12) {
        const std::size_t whole =
            length < header_length ? 0 : (length - header_length) / record_length;
        for (std::size_t r = 0; r < std::min(whole, records.size()); ++r) {
          if (r != 2) expected.push_back((records[r] + std::string(34, ' ')).substr(0, 34));
        }
        shown = counters(1, static_cast<int>(std::min(whole + 1, records.size())));
      }
      const loaded_table l = load_table_file("ALLJA.DBF", full.substr(0, length));
      EXPECT_EQ(l.entries, expected);
      EXPECT_EQ(l.result.ordered, codes_in_order(expected));
      EXPECT_EQ(l.error_stream, shown + end_of_counters);
    }
  }
}

// The record of a header length below the header's end: the bytes at that offset taken for a
// record, flag first, text up to a zero byte.
std::string record_at(const std::string& file, std::size_t offset) {
  const std::string text = file.substr(offset + 1, 34);
  return text.substr(0, text.find('\0'));
}

std::string padded(const std::string& text) { return (text + std::string(34, ' ')).substr(0, 34); }

// Header numbers that lie. Each case gives the table's entries and the last counter, or the
// message the run ends with (status 1).
TEST(HostileDbaseHeader, EachCaseGivesItsEntriesOrItsMessage) {
  const std::string too_many = "Too many data.  max \"8000\"";
  struct hostile {
    const char* what;
    int records_present;
    dbase_table_options options;
    std::optional<std::uint16_t> header_length;  // written over the file's, records left put
    std::string message;                         // empty: the table loads
    int entries;  // entries loaded: the first ones of the file, in order
    int last_counter;
  };
  const auto count = [](std::uint32_t n) {
    dbase_table_options o;
    o.record_count = n;
    return o;
  };
  const auto lengths = [](std::uint16_t record, std::uint32_t n) {
    dbase_table_options o;
    o.record_length = record;
    o.record_count = n;
    return o;
  };
  // The fixture's file of two 35-byte records: 97 header bytes, 70 record bytes, the mark.
  const std::uint16_t file_size = 97 + 2 * 35 + 1;
  const hostile cases[] = {
      {"count 7,998 over 3 records", 3, count(7998), {}, "", 3, 4},
      {"count 7,999 over 3 records", 3, count(7999), {}, "", 3, 4},
      {"count 8,000 over 3 records", 3, count(8000), {}, too_many, 0, 0},
      {"bit 31 and 7,999 in the low bits", 3, count(0x80001F3F), {}, too_many, 0, 0},
      {"65,536 + 7,999: 7,999 in the low half", 3, count(0x00011F3F), {}, too_many, 0, 0},
      {"65,536: 0 in the low half", 3, count(0x00010000), {}, too_many, 0, 0},
      {"header length past the end of the file", 2, count(2), file_size + 1, "", 0, 1},
      {"header length at the end of the file", 2, count(2), file_size, "", 0, 1},
      {"header length on the end-of-file mark", 2, count(2), file_size - 1, "", 0, 1},
      {"header length 65,535", 2, count(2), 65535, "", 0, 1},
      {"record length 65,535", 2, lengths(65535, 2), {}, "", 2, 2},
      {"record length 65,535, one record more counted", 2, lengths(65535, 3), {}, "", 2, 3},
      {"record length 0 with the largest count", 2, lengths(0, 7999), {}, "", 0, 1},
  };
  for (const hostile& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> present = numbered_entries(c.records_present);
    std::string bytes = make_dbase_table(present, c.options);
    if (c.header_length) {
      put_le16(bytes.data() + 8, *c.header_length);
    }
    temp_dir dir;
    write_file(dir / "ALLJA.DBF", bytes);
    area_table table;
    ASSERT_TRUE(table.obtain_storage());
    error_stream_capture err(dir);
    std::int16_t n = -1;
    const std::optional<fatal_error> e = fatal_error_if_any(
        [&] { n = load_area_dbase(table, dir / "ALLJA.DBF", console_progress()).count; });
    const std::string shown = err.text();
    EXPECT_EQ(e ? dos_message(*e) : "", c.message);
    if (c.message.empty()) {
      std::vector<std::string> expected;
      for (int i = 0; i < c.entries; ++i) expected.push_back(padded(present[i]));
      EXPECT_EQ(n, c.entries);
      EXPECT_EQ(entries_of(table, n), expected);
      EXPECT_EQ(shown, counters(1, c.last_counter) + end_of_counters);
    } else {
      EXPECT_EQ(shown, "") << "no record is read";
    }
  }
}

// A header length inside the header: records are read from there, the header's own bytes taken
// for records.
TEST(HostileDbaseHeader, HeaderLengthInsideTheHeaderReadsItsBytesAsRecords) {
  for (std::uint16_t header_length : {0, 5, 12, 32, 96}) {
    SCOPED_TRACE(header_length);
    std::string bytes = make_dbase_table(numbered_entries(3));
    bytes[8] = static_cast<char>(header_length);
    bytes[9] = 0;
    std::vector<std::string> expected;
    for (std::size_t r = 0; r < 3; ++r) {
      const std::size_t at = header_length + 35 * r;
      if (bytes[at] != '*') expected.push_back(record_at(bytes, at));
    }
    const loaded_table l = load_table_file("ALLJA.DBF", bytes);
    EXPECT_EQ(l.entries, expected);
    EXPECT_EQ(l.error_stream, counters(1, 3) + end_of_counters);
  }
}

// Through the whole program: a refused header ends the run with status 1 and the message; the
// log, read first, and nothing else is touched.
TEST(HostileDbaseHeader, RefusedHeaderEndsTheRunWithStatusOne) {
  testing::temp_dir dir;
  testing::in_process_runner runner(dir.path());
  testing::replace_file(dir / "LOG.ZQ", "");
  for (std::uint32_t count : {8000u, 0x80001F3Fu, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    dbase_table_options options;
    options.record_count = count;
    testing::replace_file(dir / "ALLJA.DBF", make_dbase_table(numbered_entries(3), options));
    const testing::in_process_result r =
        runner.run({dir / "LOG.ZQ", dir / "ALLJA.DBF", dir / "MOULOG.DBF"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with(testing::usage("Too many data.  max \"8000\"", "")));
    EXPECT_FALSE(std::filesystem::exists(dir / "MOULOG.DBF"));
  }
}

}  // namespace
}  // namespace logxfer
