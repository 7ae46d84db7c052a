// SPDX-License-Identifier: MIT
// Round trips of one rich HAMLOG CSV file, as HAMLOG for Windows writes it, through the option
// runs: CSV to CSV, CSV to a database and back, a database to CSV and back, a database through
// ADX into another. Japanese text (kanji, half-width kana, a character of the NEC-selected IBM
// rows), long and prefix calls, every band HAMLOG names, modes of four letters, QSL marks and
// both remarks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"

namespace logxfer::testing {
namespace {

const std::string yamada = "\x8e\x52\x93\x63";  // 山田
const std::string taro_kana = "\xc0\xdb\xb3";   // ﾀﾛｳ, half-width
const std::string tokyo = "\x93\x8c\x8b\x9e";   // 東京
// 纊 in the NEC-selected IBM rows (ED 40) and in the IBM rows (FA 5C): one character.
const std::string nec_selected = "\xed\x40";
const std::string ibm_row = "\xfa\x5c";

struct line {
  std::string call, date, time, his, my, freq, mode, code, grid, qsl, name, qth, remarks1, remarks2,
      dx;
  // Whether a HAMLOG database holds the line whole: its call fits CALLS, its year the two digits
  // of DATE, and its portable part is not one that HAMLOG's POTBL gives back as a prefix.
  bool database_holds = true;

  std::string text() const {
    return call + "," + date + "," + time + "," + his + "," + my + "," + freq + "," + mode + "," +
           code + "," + grid + "," + qsl + "," + name + "," + qth + "," + remarks1 + "," +
           remarks2 + "," + dx + ",\r\n";
  }
};

std::vector<line> rich_lines() {
  const char* bands[] = {"135k", "475k", "1.9", "3.5", "3.8", "7",   "10",  "14",
                         "18",   "21",   "24",  "28",  "50",  "144", "430", "1200",
                         "2400", "5600", "10G", "24G", "47G", "75G", "120G"};
  const char* modes[] = {"CW",   "SSB",  "AM",   "FM",   "RTTY", "FT8", "FT4", "JT65",
                         "MFSK", "OLIV", "WSPR", "SSTV", "C4FM", "DV",  "PKT", "PSK"};
  const char* qsl[] = {"J**", "J  ", " * ", "D *", "   ", "J* "};
  std::vector<line> lines;
  int n = 0;
  for (const char* band : bands) {
    line l;
    l.call = "JA1A" + std::string(1, static_cast<char>('A' + n % 26)) +
             std::string(1, static_cast<char>('A' + n / 26));
    l.date = "24/0" + std::to_string(1 + n % 9) + "/1" + std::to_string(n % 10);
    l.time = (n % 2 == 0 ? "09:" : "21:") + std::to_string(10 + n) + (n % 3 == 0 ? "U" : "J");
    l.his = n % 2 == 0 ? "599" : "59";
    l.my = n % 4 == 0 ? "-04" : "579";
    l.freq = band;
    l.mode = modes[n % 16];
    l.code = n % 2 == 0 ? "100101" : "1001";
    l.grid = n % 3 == 0 ? "PM95VQ" : (n % 3 == 1 ? "PM95" : "");
    l.qsl = qsl[n % 6];
    l.name = n % 3 == 0 ? yamada : (n % 3 == 1 ? taro_kana : "HANAKO");
    l.qth = n % 2 == 0 ? tokyo + nec_selected : "KUMOGAWA CITY";
    // Both remarks, the first alone, the second alone, none.
    l.remarks1 = n % 4 < 2 ? "FB QSO" : "";
    l.remarks2 = n % 4 == 0 || n % 4 == 2 ? "TNX" : "";
    l.dx = "0";
    lines.push_back(l);
    ++n;
  }
  // A call HAMLOG's CALLS field has no room for, a prefix call, portable parts, a date the
  // database's two-digit years cannot hold.
  lines.push_back({"JA1ABCDEF", "24/02/01", "10:00J", "599", "599", "7", "CW", "100101", "", "J  ",
                   "", "", "LONG CALL", "", "0", false});
  lines.push_back({"VK9/VK3TKB", "24/02/01", "10:05U", "59", "59", "14", "SSB", "", "QH22", "J  ",
                   "", "", "", "", "8"});
  lines.push_back({"JA1ABC/KH6", "24/02/01", "10:06U", "59", "59", "14", "SSB", "", "", "J  ", "",
                   "", "", "", "8", false});
  lines.push_back({"JA1ABC/QRP", "24/02/01", "10:10J", "599", "599", "430", "FM", "100101", "",
                   "J**", yamada, tokyo, "PORTABLE", "TNX", "0"});
  lines.push_back({"JA1ZZZ", "1949/01/02", "10:15J", "599", "599", "7", "CW", "", "", "   ", "", "",
                   "", "", "0", false});
  return lines;
}

std::string text_of(const std::vector<line>& lines, bool database_holds_only = false) {
  std::string out;
  for (const line& l : lines) {
    if (!database_holds_only || l.database_holds) out += l.text();
  }
  return out;
}

// The mode of a line as the database's three letters give it back.
std::string database_mode(const std::string& mode) {
  if (mode == "RTTY") return "RTY";
  return mode.substr(0, 3);
}

class HamlogRoundTrips : public ::testing::Test {
 protected:
  void SetUp() override {
    options.env["TMP"] = dir.path();
    write_file(dir / "IN.csv", text_of(rich_lines()));
  }
  void ok(const std::vector<std::string>& args) {
    const run_result r = run_logxfer(dir.path(), args, options);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // The records of a database, without its header, whose date of the last update is the day
  // of the run.
  std::string records_of(const std::string& name) {
    const std::string bytes = read_file(dir / name);
    return bytes.size() > 545 ? bytes.substr(545) : "";
  }

  temp_dir dir;
  run_options options;
};

TEST_F(HamlogRoundTrips, CsvToCsvIsByteForByte) {
  ok({"--csv", "IN.csv", "-o", "OUT.csv"});
  EXPECT_EQ(read_file(dir / "OUT.csv"), read_file(dir / "IN.csv"));
}

TEST_F(HamlogRoundTrips, CsvToADatabaseAndBackKeepsWhatTheDatabaseHolds) {
  ok({"--append", "IN.csv", "DB.DBF", "--dupes", "0"});
  ok({"--csv", "DB.DBF", "-o", "BACK.csv"});
  std::vector<line> expected;
  for (line l : rich_lines()) {
    if (!l.database_holds) continue;
    l.mode = database_mode(l.mode);
    expected.push_back(l);
  }
  const std::string back = read_file(dir / "BACK.csv");
  // The long call, the year 1949 and a portable part that reads as a prefix are the lines the
  // database cannot hold as they stood.
  std::string held;
  std::size_t at = 0;
  for (const line& l : rich_lines()) {
    const std::size_t end = back.find("\r\n", at) + 2;
    if (l.database_holds) held += back.substr(at, end - at);
    at = end;
  }
  EXPECT_EQ(held, text_of(expected));
}

TEST_F(HamlogRoundTrips, ADatabaseToCsvAndBackIsTheSameDatabase) {
  write_file(dir / "HELD.csv", text_of(rich_lines(), true));
  ok({"--append", "HELD.csv", "A.DBF", "--dupes", "0"});
  ok({"--csv", "A.DBF", "-o", "A.csv"});
  ok({"--append", "A.csv", "B.DBF", "--dupes", "0"});
  EXPECT_EQ(records_of("B.DBF"), records_of("A.DBF"));
  EXPECT_EQ(read_file(dir / "B.DBF").size(), read_file(dir / "A.DBF").size());
  // Appended again, every contact of the CSV is found a duplicate of its record.
  const run_result again = run_logxfer(dir.path(), {"--append", "A.csv", "A.DBF"}, options);
  EXPECT_NE(again.err.find(" 0 contacts appended"), std::string::npos) << again.err;
}

// Every line, the long call, the year 1949 and a portable part HAMLOG takes for a prefix
// (JA1ABC/KH6) as the database holds them too.
TEST_F(HamlogRoundTrips, ADatabaseThroughAdxIsTheSameDatabaseButForTheNecSelectedRows) {
  ok({"--append", "IN.csv", "A.DBF", "--dupes", "0"});
  ok({"--adx", "A.DBF", "-o", "A.adx"});
  ok({"--append", "A.adx", "B.DBF", "--dupes", "0"});
  std::string expected = records_of("A.DBF");
  ASSERT_NE(expected.find(nec_selected), std::string::npos);
  // The same character, in the IBM rows that code page 932 gives it from UTF-8.
  for (std::size_t at = 0; (at = expected.find(tokyo + nec_selected, at)) != std::string::npos;) {
    expected.replace(at + tokyo.size(), nec_selected.size(), ibm_row);
  }
  EXPECT_EQ(records_of("B.DBF"), expected);
}

}  // namespace
}  // namespace logxfer::testing
