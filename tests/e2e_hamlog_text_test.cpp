// SPDX-License-Identifier: MIT
// HAMLOG text mode and the long-callsign log, as a user sees them.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e_support.h"
#include "fixtures.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

using fixtures::log_fields;
using fixtures::make_log_record;
using fixtures::make_station_log;

// The HAMLOG line of contact(serial, call, area) as it arrives on standard output.
std::string line(const std::string& calls_potbl, const std::string& area, const std::string& qth) {
  return calls_potbl + "9210211234J599579" + "14. CW " + area + "TARO        " + qth +
         std::string(28 - qth.size(), ' ') + std::string(6, ' ') + "J" + "HELLO WORLD" +
         std::string(29, ' ') + "TAIL  " + " *\r\n";
}

class HamlogText : public ::testing::Test {
 protected:
  void SetUp() override { write_file(dir / "ALLJA.TXT", two_areas::text()); }
  run_result run(const std::vector<fixtures::log_fields>& records,
                 const std::map<std::string, std::optional<std::string>>& env = {}) {
    write_file(dir / "LOG.ZQ", make_station_log(records));
    run_options options;
    options.env = env;
    if (!options.env.count("TMP")) options.env["TMP"] = std::nullopt;
    return run_logxfer(dir.path(), {"LOG.ZQ", "ALLJA.TXT"}, options);
  }
  temp_dir dir;
};

TEST_F(HamlogText, OneLineOf134CharactersPerRecord) {
  log_fields empty = contact(0, "JX1ZZZ", "100101");
  run_result r = run({contact(1, "JX1ABC", "100102"), empty, contact(2, "JX2DEF/3", "100101"),
                      contact(3, "JX3GHI", "777777")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, line("JX1ABC   ", "100102", "OTHER TOWN") +
                       line("JX2DEF3  ", "100101", "SAMPLE CITY") +
                       line("JX3GHI   ", "777777", ""));
  EXPECT_EQ(r.out.substr(0, r.out.find('\r')).size(), 134u);
  EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) + closing());
  EXPECT_FALSE(file_exists(dir / "LOGXFER.ERR"));
}

TEST_F(HamlogText, LongCallSignsAreLoggedWithTheirBlanks) {
  run_result first = run({contact(1, "JX1ABCD", "100101"), contact(2, "JX1ABC/1", "100101"),
                          contact(3, "JX1ABCD", "100101"), contact(4, "JX1AB", "100101")});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out.size(), 4 * 136u);
  // A short call sign padded with blanks has a blank seventh character: it fits.
  EXPECT_EQ(read_file(dir / "LOGXFER.ERR"), "JX1ABCD   \r\nJX1ABCD   \r\n");
  run_result second = run({contact(1, "JX9LONGCAL", "100101")});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(read_file(dir / "LOGXFER.ERR"), "JX1ABCD   \r\nJX1ABCD   \r\nJX9LONGCAL\r\n");
}

TEST_F(HamlogText, ShortCallSignWithZeroByteIsLogged) {
  run_result r = run({contact(1, std::string("JX1\0", 4), "100101")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir / "LOGXFER.ERR"), "JX1\r\n");
}

// The same directory as a Windows program under Wine names it: drive Z: is the Unix root there.
std::string wine_path(const std::string& posix_path) {
  std::string path = "Z:" + posix_path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

struct tmp_case {
  std::optional<std::string> tmp;
  std::string log_path;
};

TEST_F(HamlogText, TmpNamesTheDirectoryOfTheLog) {
  std::filesystem::create_directory(dir / "tmp");
  // This host appends "/" unless the value ends in one. A Windows build keeps the DOS rule: a
  // backslash unless the value ends in a backslash or a colon; "Z:" is that drive's current
  // directory, here the test's own (with a backslash it would be the root).
  const std::vector<tmp_case> posix_cases = {
      {std::nullopt, dir / "LOGXFER.ERR"},    {"", dir / "LOGXFER.ERR"},
      {dir / "tmp", dir / "tmp/LOGXFER.ERR"}, {dir / "tmp/", dir / "tmp/LOGXFER.ERR"},
      {"tmp", dir / "tmp/LOGXFER.ERR"},
  };
  const std::vector<tmp_case> dos_cases = {
      {std::nullopt, dir / "LOGXFER.ERR"},
      {"", dir / "LOGXFER.ERR"},
      {wine_path(dir / "tmp"), dir / "tmp/LOGXFER.ERR"},
      {wine_path(dir / "tmp") + "\\", dir / "tmp/LOGXFER.ERR"},
      {"tmp", dir / "tmp/LOGXFER.ERR"},
      {"tmp\\", dir / "tmp/LOGXFER.ERR"},
      {"Z:", dir / "LOGXFER.ERR"},
  };
  for (const auto& c : windows_target() ? dos_cases : posix_cases) {
    run_result r = run({contact(1, "JX1ABCD", "100101")}, {{"TMP", c.tmp}});
    EXPECT_EQ(r.status, 0) << c.log_path;
    EXPECT_EQ(read_file(c.log_path), "JX1ABCD   \r\n") << c.log_path;
    std::filesystem::remove(c.log_path);
  }
}

// The path the log is opened under, as the failure to open it names it.
TEST_F(HamlogText, TmpValueAndLogNameMakeThePath) {
  const std::vector<tmp_case> posix_cases = {
      {"no/such", "no/such/LOGXFER.ERR"},
      {"no/such/", "no/such/LOGXFER.ERR"},
      {"no\\such", "no\\such/LOGXFER.ERR"},
      {"B:", "B:/LOGXFER.ERR"},
  };
  // Drive B: does not exist in the Wine prefix the tests run in, nor C:\no.
  const std::vector<tmp_case> dos_cases = {
      {"C:\\no\\such", "C:\\no\\such\\LOGXFER.ERR"},
      {"C:\\no\\such\\", "C:\\no\\such\\LOGXFER.ERR"},
      {"no/such/", "no/such/\\LOGXFER.ERR"},
      {"B:", "B:LOGXFER.ERR"},
  };
  for (const auto& c : windows_target() ? dos_cases : posix_cases) {
    run_result r = run({contact(1, "JX1ABCD", "100101")}, {{"TMP", c.tmp}});
    EXPECT_EQ(r.status, 1) << *c.tmp;
    EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) + usage("Can't open ", c.log_path))
        << *c.tmp;
  }
}

TEST_F(HamlogText, MissingTmpDirectoryFailsAtTheFirstLongCallOnly) {
  const std::string missing = dir / "no/such";
  run_result fine = run({contact(1, "JX1ABC", "100101")}, {{"TMP", missing}});
  EXPECT_EQ(fine.status, 0);

  run_result r = run({contact(1, "JX1ABC", "100101"), contact(2, "JX1ABCD", "100101"),
                      contact(3, "JX1ABC", "100101")},
                     {{"TMP", missing}});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, line("JX1ABC   ", "100101", "SAMPLE CITY"));
  const std::string log_path = missing + (windows_target() ? "\\" : "/") + "LOGXFER.ERR";
  EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) + usage("Can't open ", log_path));
}

TEST(ListingMode, NeverTouchesTheLongCallLog) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", make_log_record(contact(1, "JX1ABCDEFG", "100101")));
  run_options options;
  options.env["TMP"] = std::nullopt;
  run_result r = run_logxfer(dir.path(), {"LOG.ZQ"}, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(file_exists(dir / "LOGXFER.ERR"));
}

}  // namespace
}  // namespace logxfer::testing
