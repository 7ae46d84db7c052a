// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "area/area_table.h"
#include "area_tables.h"
#include "console_texts.h"
#include "error_capture.h"
#include "files.h"
#include "fixtures.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using namespace testing;
using fixtures::dbase_table_options;
using fixtures::make_dbase_table;

// Loads a dBASE table, given as its bytes or made from entries and options.
loaded_table load_dbase(const std::string& bytes) { return load_table_file("ALLJA.DBF", bytes); }

loaded_table load_dbase(const std::vector<std::string>& entries,
                        const dbase_table_options& options) {
  return load_dbase(make_dbase_table(entries, options));
}

// The text must not be longer than the width: the subtraction is unsigned, so a longer text would
// wrap round to a huge blank count and the string constructor would throw. "100101A" at width 34
// gains 27 blanks.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

TEST(LoadAreaDbase, HeaderAndRecordLengthsAreTakenFromTheHeader) {
  // The fixture pads each record's data with blanks to the record length less its flag.
  struct {
    // The length counts the deletion flag, so a record holds one character less of text, and an
    // entry keeps at most 34: length 34 gives 33 characters, 35 gives 34, and 256 or 257 still 34.
    std::uint16_t record_length;
    std::optional<std::uint16_t> header_length;
    std::size_t text_length;  // 0 with no entries at all when the record length is 0
    // Tells a record length of 0, which gives no entry, from a length of 1, where each record is a
    // bare flag and still makes an entry with empty text.
    int entries;
  } cases[] = {
      {0, std::nullopt, 0, 0},   {1, std::nullopt, 0, 2},    {34, std::nullopt, 33, 2},
      {35, std::nullopt, 34, 2}, {256, std::nullopt, 34, 2}, {257, std::nullopt, 34, 2},
      {35, 32, 34, 2},           {35, 300, 34, 2},           {1000, 40, 34, 2},
  };
  for (const auto& c : cases) {
    // The 97 serves the trace alone; the options below get the unset value itself.
    SCOPED_TRACE(::testing::Message() << "record length " << c.record_length << ", header length "
                                      << c.header_length.value_or(97));
    dbase_table_options options;
    options.record_length = c.record_length;
    options.header_length = c.header_length;
    const loaded_table l = load_dbase({"100101TOKYO", "100102OSAKA"}, options);
    std::vector<std::string> expected;
    for (const char* text : {"100101TOKYO", "100102OSAKA"}) {
      if (static_cast<int>(expected.size()) < c.entries) {
        // Padding comes before the cut, so the expected text has the blanks a record carries:
        // "100101TOKYO" gets 23 of them, and a text length of 33 then drops the last.
        expected.push_back(padded(text, 34).substr(0, c.text_length));
      }
    }
    // Holds in every row: an empty table is in order, and so are the two equal, empty codes of
    // record length 1.
    EXPECT_TRUE(l.result.ordered);
    EXPECT_EQ(l.entries, expected);
    // A record length of 0 ends loading at once, after the first counter.
    EXPECT_EQ(l.error_stream, counters(1, c.record_length == 0 ? 1 : 2) + end_of_counters);
  }
}

TEST(LoadAreaDbase, DeletedRecordsAreLeftOut) {
  struct {
    const char* name;
    std::vector<std::string> records;
    // Record numbers counted from 0, so {1} marks the second record.
    std::set<std::size_t> deleted;
    std::vector<std::string> entries;
    // Order is judged between neighbours among the records kept. In the third case 200101 follows
    // 300101 once 100101 is left out, so the table is out of order, though 200101 would pass
    // against the deleted record.
    bool ordered;
  } cases[] = {
      {"next present record takes the entry number",
       {"100101A", "100102B", "100103C"},
       {1},
       {"100101A", "100103C"},
       true},
      {"a deleted record is not order-checked",
       {"100101A", "050101B", "100103C"},
       {1},
       {"100101A", "100103C"},
       true},
      {"present records are checked across it",
       {"300101A", "100101B", "200101C"},
       {1},
       {"300101A", "200101C"},
       false},
      {"first and last deleted", {"900101A", "100101B", "000101C"}, {0, 2}, {"100101B"}, true},
      {"all deleted", {"100101A", "100102B"}, {0, 1}, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dbase_table_options options;
    options.deleted = c.deleted;
    const loaded_table l = load_dbase(c.records, options);
    std::vector<std::string> expected;
    for (const std::string& e : c.entries) expected.push_back(padded(e, 34));
    EXPECT_EQ(l.entries, expected);
    EXPECT_EQ(l.result.ordered, c.ordered);
    // The counter counts records read, deleted ones included.
    EXPECT_EQ(l.error_stream, counters(1, static_cast<int>(c.records.size())) + end_of_counters);
  }
}

TEST(LoadAreaDbase, HeaderCountAboveTheRecordsPresent) {
  const std::vector<std::string> six = {"100101A", "100102B", "100103C",
                                        "100104D", "100105E", "100106F"};
  // After the sixth record either one byte, the mark, or nothing is left; neither may be taken for
  // a seventh record.
  for (bool eof_mark : {true, false}) {
    SCOPED_TRACE(eof_mark ? "with end-of-file mark" : "without end-of-file mark");
    dbase_table_options options;
    // Four more than the file holds, so the end of the data has to stop the loop before the count
    // does.
    options.record_count = 10;
    options.eof_mark = eof_mark;
    const loaded_table l = load_dbase(six, options);
    EXPECT_EQ(l.result.count, 6);
    EXPECT_TRUE(l.result.ordered);
    EXPECT_EQ(l.entries.back(), padded("100106F", 34));
    // The seventh read finds the mark or the end: it shows 7 and makes no entry.
    EXPECT_EQ(l.error_stream, counters(1, 7) + end_of_counters);
  }
}

TEST(LoadAreaDbase, FileShorterThanItsHeaderNumbersIsAnEmptyTable) {
  const std::string full = make_dbase_table({"100101A"});
  for (std::size_t size : {0, 5, 11}) {
    SCOPED_TRACE(size);
    const loaded_table l = load_dbase(full.substr(0, size));
    EXPECT_EQ(l.result.count, 0);
    EXPECT_TRUE(l.result.ordered);
    // No counter is shown, since without the header numbers no read of a record is tried.
    EXPECT_EQ(l.error_stream, end_of_counters);
  }
  // Twelve bytes: the header numbers are there, the records are not.
  const loaded_table l = load_dbase(full.substr(0, 12));
  EXPECT_EQ(l.result.count, 0);
  // The header promises one record, so one read is tried and counted, but it yields no entry.
  EXPECT_EQ(l.error_stream, counters(1, 1) + end_of_counters);
}

// The length of 13 is given explicitly because a string built from the bare literal would end at
// the zero byte and lose DEF.
TEST(LoadAreaDbase, ZeroByteEndsTheEntryText) {
  // Record byte 10 is the tenth byte of the field data.
  const loaded_table l = load_dbase({std::string("123456ABC\0DEF", 13)}, {});
  // Nine characters with no blanks behind them: the padding after the zero byte is cut off along
  // with DEF.
  EXPECT_EQ(l.entries, std::vector<std::string>{"123456ABC"});
}

// The largest count that loads; one more is refused in the next test.
TEST(LoadAreaDbase, SevenThousandNineHundredNinetyNineRecordsLoad) {
  const std::vector<std::string> entries = numbered_entries(7999);
  const loaded_table l = load_dbase(entries, {});
  EXPECT_EQ(l.result.count, 7999);
  EXPECT_TRUE(l.result.ordered);
  EXPECT_EQ(l.entries.front(), padded(entries.front(), 34));
  EXPECT_EQ(l.entries.back(), padded(entries.back(), 34));
  // The last counter equals the header count, so no read is tried past it, unlike the case where
  // the file runs out first.
  EXPECT_EQ(l.error_stream, counters(1, 7999) + end_of_counters);
}

TEST(LoadAreaDbase, HeaderCountOf8000OrMoreIsRefusedBeforeAnyRecordIsRead) {
  struct {
    std::uint32_t count;
    // Just the first row has as many records as its header claims; the others hold three, so the
    // refusal must come from the header number alone.
    int records_present;
  } cases[] = {{8000, 8000}, {8001, 3}, {0x80000000u, 3}, {0xFFFFFFFFu, 3}};
  // The last two counts have bit 31 set and would be negative as signed 32-bit numbers, so a
  // signed check against the upper limit alone would let them through.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    temp_dir dir;
    dbase_table_options options;
    options.record_count = c.count;
    write_file(dir / "ALLJA.DBF", make_dbase_table(numbered_entries(c.records_present), options));
    area_table table;
    ASSERT_TRUE(table.obtain_storage());
    error_stream_capture err(dir);
    const fatal_error e =
        fatal_error_of([&] { load_area_dbase(table, dir / "ALLJA.DBF", console_progress()); });
    EXPECT_EQ(dos_message(e), "Too many data.  max \"8000\"");
    EXPECT_EQ(e.name, "");
    // Not even the text that closes the counters appears, which shows that the refusal comes
    // before the record loop.
    EXPECT_EQ(err.text(), "");
  }
}

TEST(LoadAreaDbase, MissingFileOrDirectoryCannotBeOpened) {
  temp_dir dir;
  // POSIX systems let a directory be opened for reading and fail at the read, so it is tried
  // beside the missing file: both must end in the same message, not in an empty table.
  for (const std::string& path : {dir / "MISSING.DBF", dir.path()}) {
    area_table table;
    ASSERT_TRUE(table.obtain_storage());
    const fatal_error e = fatal_error_of([&] { load_area_dbase(table, path, console_progress()); });
    EXPECT_EQ(dos_message(e), "Can't open ");
    // The path travels in the error's name, apart from the message, whereas a refused count leaves
    // the name empty.
    EXPECT_EQ(e.name, path);
  }
}

}  // namespace
}  // namespace logxfer
