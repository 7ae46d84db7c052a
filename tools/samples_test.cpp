// SPDX-License-Identifier: MIT
#include "samples.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "files.h"
#include "temp_dir.h"

namespace logxfer::fixtures {
namespace {

namespace fs = std::filesystem;
using testing::read_file;

// Holds the two readable sources and the three expected outputs side by side. The tests only read
// from here, and the tool's output goes under a temporary directory.
const fs::path examples = LOGXFER_EXAMPLES_DIR;

// Runs the tool through the shell and returns the raw std::system status, so callers compare it
// with 0 only. Single quotes keep spaces in paths intact, which means a path must not itself
// contain one. Error output is dropped because some runs are expected to fail.
int run_make_samples(const fs::path& source, const fs::path& out) {
  const std::string command = std::string("'") + LOGXFER_MAKE_SAMPLES + "' '" + source.string() +
                              "' '" + out.string() + "' 2>/dev/null";
  return std::system(command.c_str());
}

constexpr const char* sample_file_names[] = {"SAMPLE.ZQ", "ALLJA.TXT", "ALLJA.DBF"};

// Compares whole files byte for byte, so a deliberate change to a source or an output format also
// needs the committed outputs regenerated.
TEST(Samples, BuildReproducesCommittedExamples) {
  const sample_files files = build_samples(read_file(examples / "station_log.txt"),
                                           read_file(examples / "area_table.txt"));
  EXPECT_EQ(files.station_log, read_file(examples / "SAMPLE.ZQ"));
  EXPECT_EQ(files.area_text, read_file(examples / "ALLJA.TXT"));
  EXPECT_EQ(files.area_dbase, read_file(examples / "ALLJA.DBF"));
}

TEST(Samples, ToolWritesTheSameFilesAndFailsOnBadInput) {
  const testing::temp_dir out_dir;
  const fs::path out = out_dir.path();
  // With an empty path, the outputs below would land relative to the working directory, so the
  // test stops here.
  ASSERT_FALSE(out.empty());
  ASSERT_EQ(run_make_samples(examples, out / "new"), 0);
  for (const char* name : sample_file_names) {
    EXPECT_EQ(read_file(out / "new" / name), read_file(examples / name)) << name;
  }

  EXPECT_NE(run_make_samples(out / "missing", out / "x"), 0);
  // Failed input must be noticed before the output directory is created.
  EXPECT_FALSE(fs::exists(out / "x"));

  const fs::path bad = out / "bad";
  fs::create_directory(bad);
  // The temporary stream closes at the end of the statement, so the data is on disk before the
  // tool starts. The line has all 15 columns, but its hour, 25, is out of range.
  std::ofstream(bad / "station_log.txt") << "1|JX1ABC|921021|2500|J|7|C|599|A|B||||1|\n";
  std::ofstream(bad / "area_table.txt") << "1001|ONE\n";
  EXPECT_NE(run_make_samples(bad, out / "y"), 0);
}

TEST(Samples, SampleSetCoversWhatTheConverterMustHandle) {
  const std::vector<log_fields> log =
      parse_station_log(read_file(examples / "station_log.txt"), "station_log.txt");
  const std::vector<area_entry> areas =
      parse_area_table(read_file(examples / "area_table.txt"), "area_table.txt");
  std::set<int> bands;
  std::set<char> modes, zones;
  std::set<std::string> codes, unknown_codes;
  int empty = 0, portable = 0, long_calls = 0;
  for (const area_entry& a : areas) codes.insert(a.code);
  for (const log_fields& f : log) {
    bands.insert(f.band_code);
    modes.insert(f.mode_letter);
    // Zone J adds 10000 to HHMM: 2130 J is stored as 12130, while 0005 U stays 5. HHMM never
    // reaches 10000 by itself, so the threshold separates the zones.
    zones.insert(f.time_word >= 10000 ? 'J' : 'U');
    empty += f.serial == 0;
    // Index 6 follows the six-character call part: "JX1ABC/3  " has '/' there, "JX6KAZE   " has
    // the seventh letter of a long call, and a plain six-character call has a blank.
    portable += f.call_field[6] == '/';
    long_calls += f.call_field[6] != '/' && f.call_field[6] != ' ';
    if (!codes.count(f.area_code)) unknown_codes.insert(f.area_code);
  }
  for (const int band : {2, 4, 8, 14, 145, 7, 21, 28, 50, 430, 1200}) {
    EXPECT_TRUE(bands.count(band)) << band;
  }
  // Upper and lower case letters are distinct modes, so both sets must appear.
  for (const char mode : std::string("ACFPRSacfprs")) {
    EXPECT_TRUE(modes.count(mode)) << mode;
  }
  EXPECT_EQ(zones.size(), 2u);
  EXPECT_EQ(empty, 1);
  // Together with the count of one, these two checks place the empty record between used ones, not
  // at either end of the log.
  EXPECT_NE(log.front().serial, 0);
  EXPECT_NE(log.back().serial, 0);
  EXPECT_GE(portable, 1);
  EXPECT_GE(long_calls, 2);
  EXPECT_GE(unknown_codes.size(), 2u);
}

// One line ends in CR LF and the other in LF; a CR left in place would show up in the last column.
TEST(ParseStationLog, TurnsColumnsIntoRecordFields) {
  const std::vector<log_fields> log = parse_station_log(
      "# header\n\n"
      "7|JX1ABC/3|921021|2130|J|1200|s|59 57|TARO|FB QSO|1||J|100101|PORT\r\n"
      "8|JX6KAZE|000101|0005|U|2|C|599579|||||||\n",
      "test");
  ASSERT_EQ(log.size(), 2u);
  const std::string first = make_log_record(log[0]);
  EXPECT_EQ(log[0].serial, 7);
  EXPECT_EQ(first.substr(6, 10), "JX1ABC/3  ");
  EXPECT_EQ(log[0].date, 921021);
  EXPECT_EQ(log[0].time_word, 12130);
  EXPECT_EQ(log[0].band_code, 1200);
  // From offset 24 the widths are mode 1, reports 6, name 6, remarks head 12, rcv, send and qsl 1
  // each, area code 6, remarks tail 6. That makes 40; send is empty here and becomes a blank.
  EXPECT_EQ(first.substr(24, 40), "s59 57 TARO  FB QSO      1 J100101PORT  ");

  EXPECT_EQ(log[1].call_field, "JX6KAZE   ");
  // Dates are kept as plain integers, so 000101 loses its leading zeros.
  EXPECT_EQ(log[1].date, 101);
  EXPECT_EQ(log[1].time_word, 5);
  EXPECT_EQ(make_log_record(log[1]).substr(25), "599579" + std::string(33, ' '));
}

TEST(ParseStationLog, RejectsMalformedLinesNamingTheLine) {
  // The final bar matters: it makes the empty fifteenth column.
  const std::string good = "1|JX1ABC|921021|2130|J|7|C|599579|TARO|FB QSO|1|1|J|1001|";
  struct bad_case {
    std::string line;
    const char* message;
  };
  // Rows break one column or the column count. Dropping the last bar leaves 14 columns, and adding
  // one gives 16. Several values are just one too long, such as the seven-character name for a
  // six-character field.
  const bad_case cases[] = {
      {"1|JX1ABC|921021|2130|J|7|C|599579|TARO|FB QSO|1|1|J|1001", "expected 15 columns"},
      {good + "|", "found 16"},
      {"x" + good, "serial 'x1'"},
      {"-1" + good.substr(1), "serial '-1'"},
      {"1|JX1ABCDE|921021|2130|J|7|C|599579|TARO|FB QSO|1|1|J|1001|", "call 'JX1ABCDE'"},
      {"1|JX1ABC/|921021|2130|J|7|C|599579|TARO|FB QSO|1|1|J|1001|", "call 'JX1ABC/'"},
      {"1|JX1ABC/1234|921021|2130|J|7|C|599579|TARO|FB QSO|1|1|J|1001|", "call"},
      {"1|JX1ABC|92102|2130|J|7|C|599579|TARO|FB QSO|1|1|J|1001|", "date '92102'"},
      {"1|JX1ABC|921321|2130|J|7|C|599579|TARO|FB QSO|1|1|J|1001|", "no such month"},
      {"1|JX1ABC|921021|2460|J|7|C|599579|TARO|FB QSO|1|1|J|1001|", "time '2460'"},
      {"1|JX1ABC|921021|2400|J|7|C|599579|TARO|FB QSO|1|1|J|1001|", "time '2400'"},
      {"1|JX1ABC|921021|930|J|7|C|599579|TARO|FB QSO|1|1|J|1001|", "time '930'"},
      {"1|JX1ABC|921021|2130|X|7|C|599579|TARO|FB QSO|1|1|J|1001|", "zone 'X'"},
      {"1|JX1ABC|921021|2130|J|0|C|599579|TARO|FB QSO|1|1|J|1001|", "band '0'"},
      {"1|JX1ABC|921021|2130|J|7|X|599579|TARO|FB QSO|1|1|J|1001|", "mode 'X'"},
      {"1|JX1ABC|921021|2130|J|7||599579|TARO|FB QSO|1|1|J|1001|", "mode is missing"},
      {"1|JX1ABC|921021|2130|J|7|C|5995790|TARO|FB QSO|1|1|J|1001|", "reports"},
      {"1|JX1ABC|921021|2130|J|7|C|599579|TAROXYZ|FB QSO|1|1|J|1001|", "name 'TAROXYZ'"},
      {"1|JX1ABC|921021|2130|J|7|C|599579|TARO|FB QSO|2|1|J|1001|", "rcv '2'"},
      {"1|JX1ABC|921021|2130|J|7|C|599579|TARO|FB QSO|1|1|JJ|1001|", "qsl 'JJ'"},
      {"1|JX1ABC|921021|2130|J|7|C|599579|TARO|FB QSO|1|1|J|1001|1234567", "remarks_tail"},
  };
  for (const bad_case& c : cases) {
    try {
      // The header and the good line come first, so the bad line is number 3: skipped lines still
      // count.
      parse_station_log("# header\n" + good + "\n" + c.line + "\n", "log.txt");
      ADD_FAILURE() << "accepted: " << c.line;
    } catch (const sample_error& e) {
      const std::string message = e.what();
      // rfind with position 0 matches only at the start, making this a prefix check.
      EXPECT_EQ(message.rfind("log.txt:3: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
  }
}

// A blank sorts before a digit, so "1001  " comes before "100101", which comes before "1002  ".
// Numeric order would put 1002 ahead of 100101.
TEST(ParseAreaTable, KeepsPaddedCodeOrderAndRejectsBadEntries) {
  const std::vector<area_entry> areas =
      parse_area_table("# code|name\n1001|ONE\n100101|ONE WARD\n1002|TWO\n", "t");
  ASSERT_EQ(areas.size(), 3u);
  EXPECT_EQ(make_area_text(areas), "1001  ONE" + std::string(25, ' ') + "\r\n" + "100101ONE WARD" +
                                       std::string(20, ' ') + "\r\n" + "1002  TWO" +
                                       std::string(25, ' ') + "\r\n");

  struct bad_case {
    const char* text;
    const char* message;
  };
  // Order is strict, so a repeated code fails like a descending one. The 3 and 7 digit codes sit
  // just outside the allowed 4 to 6, and the long name has 29 characters, one over the limit.
  const bad_case cases[] = {
      {"1001|ONE\n1001|DUP\n", "t:2: code '1001' does not come after '1001'"},
      {"100101|X\n1001|BEFORE\n", "t:2: code '1001' does not come after '100101'"},
      {"1001|A|B\n", "t:1: expected code|name"},
      {"123|SHORT\n", "t:1: code '123'"},
      {"1234567|LONG\n", "t:1: code '1234567'"},
      {"12A4|LETTER\n", "t:1: code '12A4'"},
      {"1001|NAME LONGER THAN TWENTY-EIGHT\n", "t:1: name"},
      {"1001|TAB\tNAME\n", "t:1: name"},
  };
  for (const bad_case& c : cases) {
    try {
      parse_area_table(c.text, "t");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const sample_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace logxfer::fixtures
