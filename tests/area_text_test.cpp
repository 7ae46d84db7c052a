// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "area/area_table.h"
#include "area_tables.h"
#include "console_texts.h"
#include "error_capture.h"
#include "files.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using namespace testing;

// Runs load_area_text on files written for the purpose and checks what comes back: the entries,
// the count, the ordered flag, the progress shown and the fatal errors. The tests call the loader
// directly, not through load_area_table, so they obtain the table's storage themselves first.
// Results are read back through entries_of, in file order, since this step reports disorder but
// does not sort.
std::string repeat(char c, std::size_t n) { return std::string(n, c); }

TEST(LoadAreaText, EachLineGivesItsFirst34Characters) {
  const std::string long_a = "100101" + repeat('a', 121);  // 127 characters
  // Starts with a code of its own, so that the entry made from the second read can be told from
  // the first.
  const std::string long_b = "100102" + repeat('b', 67);   // the last 73 of a 200-character line
  struct {
    const char* name;
    // A std::string can hold a zero byte. That case passes its length, 8 + 1 + 2 + 2 = 13, because
    // a plain literal would end at the zero.
    std::string bytes;
    // A read takes at most 127 characters, line feed included. So 126 characters and a line feed
    // give one entry, while 127 characters leave the line feed to the next read, which adds an
    // empty entry.
    std::vector<std::string> entries;
  } cases[] = {
      {"CR LF line ends", "100101TOKYO\r\n100102OSAKA\r\n", {"100101TOKYO", "100102OSAKA"}},
      {"LF line ends", "100101TOKYO\n100102OSAKA\n", {"100101TOKYO", "100102OSAKA"}},
      {"last line without a line end",
       "100101TOKYO\r\n100102OSAKA",
       {"100101TOKYO", "100102OSAKA"}},
      {"Ctrl-Z ends the file",
       "100101TOKYO\r\n\x1a"
       "100102OSAKA\r\n",
       {"100101TOKYO"}},
      {"empty file", "", {}},
      {"empty lines", "\r\n\n", {"", ""}},
      {"lone CR is a character", "100101A\rB\r\n", {"100101A\rB"}},
      {"bytes above 0x7F kept", "100101\xb0\xfe\r\n", {"100101\xb0\xfe"}},
      {"zero byte ends the text", std::string("100101AB\0CD\r\n", 13), {"100101AB"}},
      {"20 characters", "100101ABCDEFGHIJKLMN\r\n", {"100101ABCDEFGHIJKLMN"}},
      {"33 characters, line feed removed", repeat('3', 33) + "\r\n", {repeat('3', 33)}},
      {"34 characters", repeat('4', 34) + "\r\n", {repeat('4', 34)}},
      {"40 characters cut to 34", repeat('5', 34) + "XXXXXX\r\n", {repeat('5', 34)}},
      {"126 characters and a line feed, one read",
       "100101" + repeat('c', 120) + "\n",
       {"100101" + repeat('c', 28)}},
      {"exactly 127 characters: the line feed alone is one more line",
       long_a + "\r\n",
       {long_a.substr(0, 34), ""}},
      {"200 characters read as 127 and 73",
       long_a + long_b + "\r\n",
       {long_a.substr(0, 34), "100102" + repeat('b', 28)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    // Written without dos(), because the cases choose their own line ends.
    write_file(dir / "ALLJA.TXT", c.bytes);
    area_table table;
    ASSERT_TRUE(table.obtain_storage());
    // Declared after dir, so the capture is undone before the directory is removed.
    error_stream_capture err(dir);
    const area_load_result r = load_area_text(table, dir / "ALLJA.TXT", console_progress());
    EXPECT_EQ(r.count, table.count());
    EXPECT_EQ(entries_of(table, r.count), c.entries);
  }
}

TEST(LoadAreaText, OrderCheckComparesSixCharactersUnsigned) {
  struct {
    const char* name;
    std::vector<std::string> lines;
    // Neighbours are compared, not the first line with the rest: 150101 lies above 100101 but
    // below the 200101 before it, so the flag is false. A later rise does not restore it. Byte
    // 0xB0 is 176 and sorts above 'A', 65; as a signed char it would be -80 and sort below.
    bool ordered;
  } cases[] = {
      {"codes rising", {"100101A", "100102B", "200101C"}, true},
      {"equal codes are in order", {"100101A", "100101A", "100102B"}, true},
      {"names out of order do not count", {"100101ZZZ", "100101AAA"}, true},
      {"a code below the one before it", {"100101A", "200101B", "150101C"}, false},
      {"the drop in the last line", {"100101", "100102", "100103", "100100"}, false},
      {"the drop in the second line", {"200101", "100101", "300101"}, false},
      {"high bytes sort above ASCII",
       {"A00000",
        "\xb0"
        "00000"},
       true},
      {"ASCII after a high byte",
       {"\xb0"
        "00000",
        "A00000"},
       false},
      {"a shorter text ends its code", {"1234", "123456"}, true},
      {"a shorter text compares below", {"123456", "1234"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    write_file(dir / "ALLJA.TXT", dos(lines_text(c.lines)));
    area_table table;
    ASSERT_TRUE(table.obtain_storage());
    error_stream_capture err(dir);
    const area_load_result result = load_area_text(table, dir / "ALLJA.TXT", console_progress());
    const auto n = static_cast<std::int16_t>(c.lines.size());
    EXPECT_EQ(result.count, n);
    EXPECT_EQ(result.ordered, c.ordered);
    // The check only reports: the entries stay in file order.
    EXPECT_EQ(entries_of(table, n), c.lines);
  }
}

TEST(LoadAreaText, CounterShowsEntriesLoadedBeforeEachRead) {
  temp_dir dir;
  write_file(dir / "ALLJA.TXT", "100101A\r\n100102B\r\n100103C\r\n");
  area_table table;
  ASSERT_TRUE(table.obtain_storage());
  memory_progress shown;
  load_area_text(table, dir / "ALLJA.TXT", shown);
  // Three lines give four counters, 0 to 3, the last shown before the read that finds the end.
  EXPECT_EQ(shown.text(), counters(0, 3) + "\n\n");
}

TEST(LoadAreaText, SevenThousandNineHundredNinetyNineLinesLoad) {
  temp_dir dir;
  // The largest table that loads, filling entries 0 to 7998.
  const std::vector<std::string> lines = numbered_entries(7999);
  write_file(dir / "ALLJA.TXT", dos(lines_text(lines)));
  area_table table;
  ASSERT_TRUE(table.obtain_storage());
  error_stream_capture err(dir);
  EXPECT_EQ(load_area_text(table, dir / "ALLJA.TXT", console_progress()).count, 7999);
  EXPECT_EQ(entries_of(table, 7999), lines);
}

TEST(LoadAreaText, EightThousandthLineEndsTheRun) {
  temp_dir dir;
  write_file(dir / "ALLJA.TXT", dos(lines_text(numbered_entries(8000))));
  area_table table;
  ASSERT_TRUE(table.obtain_storage());
  // The capture shows where the run stops: the last counter, 7999, precedes the read that brings
  // the 8,000th line. A counter of 8000 would mean one more read.
  error_stream_capture err(dir);
  const fatal_error e =
      fatal_error_of([&] { load_area_text(table, dir / "ALLJA.TXT", console_progress()); });
  // The text says 8000, yet 7,999 is the most that loads.
  EXPECT_EQ(dos_message(e), "Too many data.  max \"8000\"");
  EXPECT_EQ(e.name, "");
  // It ends as soon as the 8,000th line is in, although nothing follows it.
  EXPECT_EQ(err.text(), counters(0, 7999));
}

TEST(LoadAreaText, MissingFileOrDirectoryCannotBeOpened) {
  temp_dir dir;
  // POSIX lets a directory be opened for reading and fails only at the read, so the second path
  // checks that the loader still reports a failed open.
  for (const std::string& path : {dir / "MISSING.TXT", dir.path()}) {
    area_table table;
    ASSERT_TRUE(table.obtain_storage());
    const fatal_error e = fatal_error_of([&] { load_area_text(table, path, console_progress()); });
    EXPECT_EQ(dos_message(e), "Can't open ");
    EXPECT_EQ(e.name, path);
  }
}

}  // namespace
}  // namespace logxfer
