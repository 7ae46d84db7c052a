// SPDX-License-Identifier: MIT
// HAMLOG's files in the option runs: the contacts of any input as a HAMLOG CSV file, and HAMLOG
// databases and CSV files read back as the input of --csv, --adif and --adx; checked against
// Python's csv module and against databases that shapelib writes.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "adif_files.h"
#include "e2e_support.h"
#include "interop.h"

namespace logxfer::testing {
namespace {

using interop::python;
using interop::run_program;
using interop::runs;
using interop::script;

const std::string examples = std::string(LOGXFER_SOURCE_DIR) + "/examples/";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 2;
  }
  return lines;
}

// Python's csv module's rows of the file, each field as its code page 932 bytes.
std::vector<std::vector<std::string>> python_rows(const std::string& path) {
  const interop::program_result r = run_program({python, script("hamlog_csv_dump.py"), path});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("row ", 0) != 0) continue;
    std::vector<std::string> fields;
    std::string rest = line.substr(4);
    for (std::size_t at = 0;;) {
      const std::size_t bar = rest.find('|', at);
      fields.push_back(interop::unhex(rest.substr(at, bar - at)));
      if (bar == std::string::npos) break;
      at = bar + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

class HamlogFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SAMPLE.ZQ", "ALLJA.TXT", "ALLJA.DBF"}) {
      write_file(dir / name, read_file(examples + name));
    }
    options.env["TMP"] = dir.path();
  }
  run_result run(const std::vector<std::string>& args) {
    return run_logxfer(dir.path(), args, options);
  }
  // The sample appended to a new database by the run without options.
  void make_database(const std::string& name) {
    ASSERT_EQ(run({"SAMPLE.ZQ", "ALLJA.TXT", name}).status, 0);
  }

  temp_dir dir;
  run_options options;
};

TEST_F(HamlogFiles, TheSampleAsCsvIsTheExampleFileAndPythonReadsItsSixteenColumns) {
  const run_result r = run({"--csv", "SAMPLE.ZQ", "ALLJA.TXT", "-o", "SAMPLE.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, plain_line("14 contacts written; columns left empty: none"));
  const std::string csv = read_file(dir / "SAMPLE.csv");
  EXPECT_EQ(csv, read_file(examples + "SAMPLE.csv"));
  const std::vector<std::string> lines = lines_of(csv);
  ASSERT_EQ(lines.size(), 14u);
  // CR LF after every line, a LF nowhere else.
  EXPECT_EQ(csv.size(), [&] {
    std::size_t n = 0;
    for (const std::string& l : lines) n += l.size() + 2;
    return n;
  }());
  EXPECT_EQ(lines[1],
            "JX1ABC/3,92/10/21,21:45J,59,57,21,SSB,100101,,J *,JIRO,KUMOGAWA KITA WARD,RIG 10W,"
            "PORT,8,");

  LOGXFER_REQUIRE_READER(runs({python, "-c", "import csv"}), "Python's csv module", "python3");
  const auto rows = python_rows(dir / "SAMPLE.csv");
  ASSERT_EQ(rows.size(), 14u);
  for (const auto& row : rows) EXPECT_EQ(row.size(), 16u);
  EXPECT_EQ(rows[3][0], "JX3ZZZY");  // the whole call: CSV has no width
  EXPECT_EQ(rows[5][5], "3.8");      // the station log's 3.8 MHz code
  EXPECT_EQ(rows[8][9], "   ");      // no route, not sent, not received
}

TEST_F(HamlogFiles, FieldsThatNeedQuotesAndJapaneseTextAsPythonReadsThem) {
  // An ADX with Japanese text and fields that hold the CSV's own characters.
  write_file(dir / "IN.adx",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER></HEADER><RECORDS>\n"
             "<RECORD><CALL>JA1ABC/P</CALL><QSO_DATE>20240101</QSO_DATE><TIME_ON>1530</TIME_ON>"
             "<FREQ>7.0265</FREQ><MODE>CW</MODE><NAME>SATO, \"TARO\"</NAME>"
             "<NAME_INTL>佐藤, \"太郎\"</NAME_INTL><QTH_INTL>東京都\n千代田区</QTH_INTL>"
             "<COMMENT>A,B</COMMENT></RECORD>\n"
             "<RECORD><CALL>W1AW</CALL><QSO_DATE>20231231</QSO_DATE><TIME_ON>2359</TIME_ON>"
             "<BAND>20M</BAND><MODE>MFSK</MODE><SUBMODE>FT4</SUBMODE></RECORD>\n"
             "</RECORDS></ADX>\n");
  const run_result r = run({"--csv", "IN.adx", "-o", "OUT.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string sato = "\x8d\xb2\x93\xa1, \"\x91\xbe\x98\x59\"";  // 佐藤, "太郎"
  // A station in Japan in JST (the date moving to the next day), anyone else in UTC.
  EXPECT_EQ(read_file(dir / "OUT.csv"),
            "JA1ABC/P,24/01/02,00:30J,,,7.0265,CW,,,J  ,\"\x8d\xb2\x93\xa1, \"\"\x91\xbe\x98\x59"
            "\"\"\",\x93\x8c\x8b\x9e\x93\x73 \x90\xe7\x91\xe3\x93\x63\x8b\xe6,\"A,B\",,0,"
            "\r\n"
            "W1AW,23/12/31,23:59U,,,14,FT4,,,J  ,,,,,8,\r\n");

  LOGXFER_REQUIRE_READER(runs({python, "-c", "import csv"}), "Python's csv module", "python3");
  const auto rows = python_rows(dir / "OUT.csv");
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 16u);
  EXPECT_EQ(rows[0][10], sato);
  // A line break inside a text is a blank: a contact is one line.
  EXPECT_EQ(rows[0][11], "\x93\x8c\x8b\x9e\x93\x73 \x90\xe7\x91\xe3\x93\x63\x8b\xe6");
  EXPECT_EQ(rows[0][12], "A,B");
}

TEST_F(HamlogFiles, ADatabaseGivesTheContactsItsRecordsHold) {
  make_database("MOULOG.DBF");
  const run_result from_db = run({"--csv", "MOULOG.DBF"});
  ASSERT_EQ(from_db.status, 0) << from_db.err;
  EXPECT_EQ(from_db.err, plain_line("14 contacts written; columns left empty: none"));
  // The station log's lines, but for the calls longer than CALLS, which the run without options
  // cut to six characters (and whose eighth to tenth went to POTBL).
  std::vector<std::string> expected = lines_of(read_file(examples + "SAMPLE.csv"));
  for (auto [line, call] : {std::pair{3, "JX3ZZZ"}, {6, "JX6KAZ"}, {9, "JX7KUM/1"}}) {
    expected[line] = call + expected[line].substr(expected[line].find(','));
  }
  EXPECT_EQ(lines_of(from_db.out), expected);
  // ADIF from the database, as the natural guess of a user: the same contacts.
  const run_result adi = run({"--adif", "MOULOG.DBF"});
  ASSERT_EQ(adi.status, 0) << adi.err;
  EXPECT_EQ(adi_records(unstamp(adi.out).text).size(), 14u);
}

TEST_F(HamlogFiles, DeletedRecordsArePassedOverAndCounted) {
  make_database("MOULOG.DBF");
  std::string db = read_file(dir / "MOULOG.DBF");
  db[545] = '*';
  db[545 + 135 * 13] = '*';
  replace_file(dir / "MOULOG.DBF", db);
  const run_result r = run({"--csv", "MOULOG.DBF"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines_of(r.out).size(), 12u);
  EXPECT_EQ(r.err, plain_line("12 contacts written; columns left empty: none") +
                       plain_line("2 deleted records of MOULOG.DBF passed over"));
}

TEST_F(HamlogFiles, ACsvFileReadBackAndItsBadLinesToldByNumber) {
  const std::string good = read_file(examples + "SAMPLE.csv");
  write_file(dir / "IN.csv",
             "JX1AAA,92/13/01,10:00J,599,599,7,CW,,,J  ,,,,,8,\n" + good + "JX1BBB,92/10/21\r\n");
  const run_result r = run({"--csv", "IN.csv", "--time", "utc"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  ASSERT_EQ(lines.size(), 14u);
  // 21:30 JST is 12:30 UTC.
  EXPECT_EQ(lines[0],
            "JX1ABC,92/10/21,12:30U,599,579,7,CW,1001,,J**,TARO,KUMOGAWA CITY,FB QSO,,8,");
  EXPECT_EQ(r.err, plain_line("14 contacts written; columns left empty: none") +
                       plain_line("2 lines of IN.csv skipped: 1 (no valid date: 92/13/01), 16 (not "
                                  "14 to 16 columns)"));
  // Through ADIF and back to CSV: the same lines in the same zone.
  ASSERT_EQ(run({"--adx", "IN.csv", "-o", "IN.adx"}).status, 0);
  const run_result back = run({"--csv", "IN.adx"});
  ASSERT_EQ(back.status, 0) << back.err;
  // A QSL route that is not there stays so: a record of this program's own export without
  // APP_LOGXFER_QSL had none.
  EXPECT_EQ(lines_of(back.out), lines_of(good));
}

// A file another program wrote in UTF-8, without the byte order mark: its texts in Shift-JIS,
// a character Shift-JIS has no form for as ?, and a line after the summary that tells of it.
TEST_F(HamlogFiles, AUtf8CsvFileIsReadAsUtf8AndTheSummarySaysSo) {
  write_file(
      dir / "IN.csv",
      "JA1ABC,24/01/01,09:00J,599,599,7,CW,,,J  ,TARO,,,,0,\r\n"
      "JA1ABD,24/01/01,09:05J,599,599,7,CW,,,J  ,\xe5\xb1\xb1\xe7\x94\xb0,\xf0\x9f\x93\xbb,,,0,"
      "\r\n");
  const run_result r = run({"--csv", "IN.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines_of(r.out)[1],
            "JA1ABD,24/01/01,09:05J,599,599,7,CW,,,J  ,\x8e\x52\x93\x63,?,,,0,");
  EXPECT_EQ(r.err, plain_line("2 contacts written; columns left empty: none") +
                       plain_line("1 line of IN.csv read as UTF-8; 1 character without a Shift-JIS "
                                  "(CP932) form written as ?"));
}

TEST_F(HamlogFiles, WhatIsNoHamlogFileIsOnePlainLineAndNoOutputFile) {
  make_database("MOULOG.DBF");
  write_file(dir / "EMPTY.dbf", "");
  struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--csv", "--from", "dbf", "ALLJA.DBF", "-o", "OUT.csv"},
       "not a HAMLOG database: ALLJA.DBF"},
      {{"--adx", "EMPTY.dbf", "-o", "OUT.csv"}, "not a HAMLOG database: EMPTY.dbf"},
      {{"--csv", "NONE.DBF", "-o", "OUT.csv"}, "cannot open NONE.DBF: No such file or directory"},
      {{"--csv", "NONE.csv", "-o", "OUT.csv"}, "cannot open NONE.csv: No such file or directory"},
      {{"--csv", "--from", "dbf", "-", "-o", "OUT.csv"},
       "a HAMLOG database cannot be read from standard input; name its file"},
      {{"--csv", "MOULOG.DBF", "-o", "MOULOG.DBF"},
       "cannot write MOULOG.DBF: it is a file this run reads"},
      {{"--csv", "SAMPLE.ZQ", "--station-call", "JA1ZZZ"},
       "--station-call goes with --adif or --adx; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--time", "jst"},
       "--time goes with --csv or --append; see 'logxfer --help'"},
  };
  for (const auto& c : cases) {
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.out, "") << c.line;
    EXPECT_EQ(r.err, plain_line(c.line));
    EXPECT_FALSE(file_exists(dir / "OUT.csv")) << c.line;
  }
}

// The examples of README's "HAMLOG CSV and HAMLOG files as input", as a user types them.
TEST_F(HamlogFiles, TheReadmeExamplesRun) {
  make_database("MOULOG.DBF");
  EXPECT_EQ(run({"--csv", "SAMPLE.ZQ", "ALLJA.TXT", "-o", "SAMPLE.csv"}).status, 0);
  EXPECT_EQ(read_file(dir / "SAMPLE.csv"), read_file(examples + "SAMPLE.csv"));
  EXPECT_EQ(run({"--adx", "MOULOG.DBF", "-o", "MOULOG.adx"}).status, 0);
  EXPECT_NE(read_file(dir / "MOULOG.adx").find("<CALL>JX1ABC</CALL>"), std::string::npos);
  const run_result utc = run({"--csv", "--time", "utc", "MOULOG.DBF"});
  EXPECT_EQ(utc.status, 0);
  EXPECT_EQ(lines_of(utc.out).front(),
            "JX1ABC,92/10/21,12:30U,599,579,7,CW,1001,,J**,TARO,KUMOGAWA CITY,FB QSO,,8,");
  const run_result adi = run({"--adif", "SAMPLE.csv"});
  EXPECT_EQ(adi.status, 0);
  EXPECT_EQ(adi_records(unstamp(adi.out).text).size(), 14u);
}

// A database in HAMLOG's layout that another program wrote: shapelib's dbfcreate and dbfadd.
TEST_F(HamlogFiles, ADatabaseThatShapelibWroteIsRead) {
  LOGXFER_REQUIRE_READER(runs({"sh", "-c", "command -v dbfcreate && command -v dbfadd"}),
                         "shapelib's dbfcreate and dbfadd", "shapelib");
  const std::string path = dir / "shapelib.dbf";
  std::vector<std::string> create = {"dbfcreate", path};
  const std::pair<const char*, const char*> fields[] = {
      {"CALLS", "6"}, {"POTBL", "3"}, {"DATE", "6"}, {"TIME", "5"},  {"HIS", "3"},  {"MY", "3"},
      {"FREQ", "4"},  {"MODE", "3"},  {"CODE", "6"}, {"NAME", "12"}, {"QTH", "28"}, {"GLID", "6"},
      {"QSL", "1"},   {"RMKS", "46"}, {"SEND", "1"}, {"RCV", "1"}};
  for (const auto& [name, width] : fields) {
    create.insert(create.end(), {"-s", name, width});
  }
  ASSERT_EQ(run_program(create).status, 0);
  const auto added =
      run_program({"dbfadd", path, "JA1ABC", "3", "240101", "0030J", "599", "579", "7", "CW",
                   "100101", "TARO", "TOKYO", "PM95VQ", "J", "FB QSO", "*", ""});
  ASSERT_EQ(added.status, 0) << added.err;
  const run_result r = run({"--csv", "shapelib.dbf"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "JA1ABC/3,24/01/01,00:30J,599,579,7,CW,100101,PM95VQ,J* ,TARO,TOKYO,FB QSO,,0,\r\n");
}

// A database in HAMLOG's layout that Python's dbf wrote, with Japanese text and a record deleted.
TEST_F(HamlogFiles, ADatabaseThatPythonsDbfWroteIsRead) {
  LOGXFER_REQUIRE_READER(runs({python, "-c", "import dbf"}), "Python's dbf", "python3-dbf");
  const std::string yamada = "\x8e\x52\x93\x63";  // 山田
  const std::string tokyo = "\x93\x8c\x8b\x9e";   // 東京
  const auto record = [](const std::vector<std::string>& values) {
    std::string line;
    for (const std::string& v : values) {
      if (!line.empty()) line += '|';
      line += v.empty() ? "-" : interop::hex(v);
    }
    return line;
  };
  const std::string input = record({"JA1ABC", "3", "240101", "0030J", "599", "579", "7", "CW",
                                    "100101", yamada, tokyo, "PM95VQ", "J", "FB QSO", "*", ""}) +
                            "\n" +
                            record({"JA1DEL", "", "240101", "0100J", "599", "579", "7", "CW", "",
                                    "", "", "", "", "", "", ""}) +
                            " deleted\n" +
                            record({"W1AW", "", "231231", "2359U", "59", "57", "14.", "SSB", "", "",
                                    "", "", "", "", "", "*"}) +
                            "\n";
  const auto written = run_program({python, script("dbf_write_hamlog.py"), dir / "DBF.DBF"}, input);
  ASSERT_EQ(written.status, 0) << written.err;
  const run_result r = run({"--csv", "DBF.DBF"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "JA1ABC/3,24/01/01,00:30J,599,579,7,CW,100101,PM95VQ,J* ," + yamada + "," +
                       tokyo +
                       ",FB QSO,,0,\r\nW1AW,23/12/31,23:59U,59,57,14.,SSB,,,  *,,,,,8,\r\n");
  EXPECT_EQ(r.err, plain_line("2 contacts written; columns left empty: none") +
                       plain_line("1 deleted record of DBF.DBF passed over"));
}

}  // namespace
}  // namespace logxfer::testing
