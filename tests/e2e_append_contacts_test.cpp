// SPDX-License-Identifier: MIT
// --append as a user runs it: the contacts of an ADI, ADX or station log appended to a HAMLOG
// database, byte for byte, with the duplicates skipped, a dry run, a report, and a failed run
// leaving the database as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "database_bytes.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_template.h"
#include "interop.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

using fixtures::log_fields;
using fixtures::make_station_log;

std::string tag(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

// A WSJT-X log in its own layout: a free-text header line, <eoh> in small letters, the fields
// in its order and the time to the second, and the same contact logged twice a minute apart.
const std::string wsjtx_log =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:6>JA1XYZ <gridsquare:4>PM95 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-15 "
    "<qso_date:8>20240101 <time_on:6>150030 <qso_date_off:8>20240101 <time_off:6>150130 "
    "<band:3>20m <freq:9>14.075000 <station_callsign:6>JA1ZZZ <my_gridsquare:6>PM95uq <eor>\n"
    "<call:6>JA1XYZ <gridsquare:4>PM95 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-15 "
    "<qso_date:8>20240101 <time_on:6>150130 <qso_date_off:8>20240101 <time_off:6>150230 "
    "<band:3>20m <freq:9>14.075000 <station_callsign:6>JA1ZZZ <my_gridsquare:6>PM95uq <eor>\n"
    "<call:5>K1ABC <gridsquare:4>FN42 <mode:4>MFSK <submode:3>FT4 <rst_sent:3>+02 "
    "<rst_rcvd:3>-03 <qso_date:8>20241231 <time_on:6>235900 <band:3>40m <freq:8>7.047500 "
    "<eor>\n";

// The two contacts it gives: the Japanese station in JST (the date a day on across midnight),
// the American one in UTC.
const std::string ja1xyz = database_record({"JA1XYZ", "", "240102", "0000J", "-10", "-15", "14.",
                                            "FT8", "", "", "", "PM95", "J", "", " ", " "});
const std::string k1abc = database_record({"K1ABC", "", "241231", "2359U", "+02", "-03", "7", "FT4",
                                           "", "", "", "FN42", "J", "", " ", " "});

TEST(AppendContacts, WsjtxLogIntoANewDatabaseWithItsDuplicateSkippedAndReported) {
  temp_dir dir;
  write_file(dir / "wsjtx_log.adi", wsjtx_log);
  const run_result r =
      run_logxfer(dir.path(), {"--append", "wsjtx_log.adi", "MOULOG.DBF", "--report", "wsjtx.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, native("logxfer: 2 contacts appended to MOULOG.DBF; 1 duplicate skipped\n"));
  const std::string db = read_file(dir / "MOULOG.DBF");
  EXPECT_EQ(records_of(db), (std::vector<std::string>{ja1xyz, k1abc}));
  EXPECT_EQ(db.size(), hamlog_template_size + 2 * hamlog_record_size);
  EXPECT_EQ(db.back(), '\x1a');
  EXPECT_EQ(read_file(dir / "wsjtx.csv"),
            dos("number,call,date,time,what\n"
                "2,JA1XYZ,2024-01-01,15:01,duplicate of contact 1 of the input\n"));
  EXPECT_EQ(file_names_in(dir.path()),
            (std::set<std::string>{"MOULOG.DBF", "wsjtx.csv", "wsjtx_log.adi"}));
}

TEST(AppendContacts, DupesZeroKeepsEveryContactAndTimeChoosesTheZone) {
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> records;
  } cases[] = {
      {{"--dupes", "0"},
       {ja1xyz,
        database_record({"JA1XYZ", "", "240102", "0001J", "-10", "-15", "14.", "FT8", "", "", "",
                         "PM95", "J", "", " ", " "}),
        k1abc}},
      {{"--time", "utc"},
       {database_record({"JA1XYZ", "", "240101", "1500U", "-10", "-15", "14.", "FT8", "", "", "",
                         "PM95", "J", "", " ", " "}),
        k1abc}},
      {{"--time=jst", "--dupes=1"},
       {ja1xyz, database_record({"K1ABC", "", "250101", "0859J", "+02", "-03", "7", "FT4", "", "",
                                 "", "FN42", "J", "", " ", " "})}},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    write_file(dir / "w.adi", wsjtx_log);
    std::vector<std::string> args = {"--append", "w.adi", "M.DBF"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const run_result r = run_logxfer(dir.path(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(records_of(read_file(dir / "M.DBF")), c.records) << c.options[0];
  }
}

TEST(AppendContacts, RecordsAlreadyInTheDatabaseAreDuplicatesWithinTheWindowOnly) {
  temp_dir dir;
  write_file(dir / "w.adi", wsjtx_log);
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "w.adi", "M.DBF"}).status, 0);
  // The same contacts eleven minutes later are new; at the same minutes they are the records.
  std::string later = wsjtx_log;
  for (const char* t : {"<time_on:6>150030", "<time_on:6>150130"}) {
    later.replace(later.find(t), 17, "<time_on:6>151130");
  }
  write_file(dir / "again.adi", wsjtx_log + later);
  const run_result r =
      run_logxfer(dir.path(), {"--append", "again.adi", "M.DBF", "--report", "r.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, native("logxfer: 1 contact appended to M.DBF; 5 duplicates skipped\n"));
  const std::vector<std::string> records = records_of(read_file(dir / "M.DBF"));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].substr(1, 20), "JA1XYZ   2401020011J");
  EXPECT_EQ(read_file(dir / "r.csv"),
            dos("number,call,date,time,what\n"
                "1,JA1XYZ,2024-01-01,15:00,duplicate of record 1\n"
                "2,JA1XYZ,2024-01-01,15:01,duplicate of record 1\n"
                "3,K1ABC,2024-12-31,23:59,duplicate of record 2\n"
                "5,JA1XYZ,2024-01-01,15:11,duplicate of contact 4 of the input\n"
                "6,K1ABC,2024-12-31,23:59,duplicate of record 2\n"));
}

TEST(AppendContacts, DryRunReadsChecksAndReportsButTouchesNothing) {
  temp_dir dir;
  write_file(dir / "w.adi", wsjtx_log);
  run_result r = run_logxfer(dir.path(), {"--append", "--dry-run", "w.adi", "M.DBF"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, native("logxfer: 2 contacts would be appended to M.DBF (a dry run: nothing was "
                          "written); 1 duplicate skipped\n"));
  EXPECT_FALSE(file_exists(dir / "M.DBF"));

  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "w.adi", "M.DBF", "--dupes", "0"}).status, 0);
  const std::string before = read_file(dir / "M.DBF");
  r = run_logxfer(dir.path(), {"--append", "w.adi", "M.DBF", "--dry-run", "--report", "r.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, native("logxfer: 0 contacts would be appended to M.DBF (a dry run: nothing was "
                          "written); 3 duplicates skipped\n"));
  EXPECT_EQ(read_file(dir / "M.DBF"), before);
  EXPECT_EQ(read_file(dir / "r.csv").substr(0, 28), dos("number,call,date,time,what\n"));
}

TEST(AppendContacts, AFailedReadLeavesTheDatabaseAsItWasAndNoReport) {
  temp_dir dir;
  write_file(dir / "w.adi", wsjtx_log);
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "w.adi", "M.DBF"}).status, 0);
  const std::string before = read_file(dir / "M.DBF");
  // The third record's length runs past the end of the file: two contacts were appended
  // before the read failed.
  write_file(dir / "bad.adi", "<EOH>" + tag("CALL", "W1AW") + tag("QSO_DATE", "20240301") +
                                  tag("TIME_ON", "0000") + "<EOR>" + tag("CALL", "W2AW") +
                                  tag("QSO_DATE", "20240301") + tag("TIME_ON", "0000") + "<EOR>" +
                                  "<CALL:40>W3AW<EOR>");
  for (const std::string db : {"M.DBF", "NEW.DBF"}) {
    const run_result r = run_logxfer(dir.path(), {"--append", "bad.adi", db, "--report", "r.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, native("logxfer: bad.adi: record 3: the length of CALL runs past the end of "
                            "the file\n"));
  }
  EXPECT_EQ(read_file(dir / "M.DBF"), before);
  EXPECT_EQ(file_names_in(dir.path()), (std::set<std::string>{"M.DBF", "bad.adi", "w.adi"}));
}

TEST(AppendContacts, SkipsRecordsWithoutCallDateOrTimeAndCountsThem) {
  temp_dir dir;
  write_file(dir / "n1mm.adi",
             "N1MM Logger+ export\n<ADIF_VER:5>3.1.0\n<PROGRAMID:10>N1MM Logger+\n<EOH>\n" +
                 tag("CALL", "JA1AA") + tag("QSO_DATE", "20240615") + tag("TIME_ON", "0102") +
                 tag("BAND", "15M") + tag("MODE", "CW") + tag("RST_SENT", "599") +
                 tag("RST_RCVD", "599") + tag("CONTEST_ID", "ALL-JA") + tag("SRX_STRING", "10M") +
                 "<EOR>\n" + tag("QSO_DATE", "20240615") + tag("TIME_ON", "0103") + "<EOR>\n" +
                 tag("CALL", "JA2BB") + tag("QSO_DATE", "20240631") + tag("TIME_ON", "0104") +
                 "<EOR>\n");
  const run_result r =
      run_logxfer(dir.path(), {"--append", "n1mm.adi", "M.DBF", "--report", "r.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, native("logxfer: 1 contact appended to M.DBF; 2 records skipped (1 no CALL, "
                          "1 a date or time that does not exist)\n"));
  EXPECT_EQ(records_of(read_file(dir / "M.DBF")),
            (std::vector<std::string>{database_record(
                {"JA1AA", "", "240615", "1002J", "599", "599", "21", "CW", "", "", "", "", "J",
                 std::string(hamlog_field_place("RMKS").length - 20, ' ') + "ALL-JA 599 / 599 10M",
                 " ", " "})}));
  EXPECT_EQ(read_file(dir / "r.csv"),
            dos("number,call,date,time,what\n"
                "2,,20240615,0103,skipped: no CALL\n"
                "3,JA2BB,20240631,0104,skipped: a date or time that does not exist\n"));
}

TEST(AppendContacts, EachFormsSkippedRecordsAndLinesReachTheReportInTheFormsOwnWords) {
  temp_dir dir;
  const log_fields no_call = testing::contact(2, "", "1001");
  log_fields bad_date = testing::contact(3, "JX1FFF", "1001");
  bad_date.date = 930229;
  write_file(dir / "LOG.ZQ",
             make_station_log({testing::contact(1, "JX1AAA", "1001"), no_call, bad_date}));
  const std::string good_line = "JA1ABC,92/10/21,08:30J,599,579,7,CW,100101,,J,TARO,TOKYO,R1,R2";
  write_file(dir / "IN.csv", good_line + "\r\nJA1ABC,92/10/21\r\n" +
                                 "  ,92/10/21,08:30J,599,579,7,CW,100101,,J,TARO,TOKYO,R1,R2\r\n");
  write_file(dir / "ALLJA.TXT", read_file(std::string(LOGXFER_SOURCE_DIR) + "/examples/ALLJA.TXT"));
  const struct {
    std::vector<std::string> input;
    std::string summary;  // the error stream's lines after the program's name
    std::string report;   // the report's lines after its header
  } cases[] = {
      {{"LOG.ZQ", "ALLJA.TXT"},
       "1 contact appended to M.DBF; 2 records skipped (1 no call sign, 1 a date or time that does "
       "not exist)",
       "2,,921021,1234,skipped: no call sign\n3,JX1FFF,930229,1234,skipped: a date or time that "
       "does not exist\n"},
      // The CSV lines are told on a line of their own, as by the exports, and in the report.
      {{"IN.csv"},
       "1 contact appended to M.DBF\nlogxfer: 2 lines of IN.csv skipped: 2 (not 14 to 16 "
       "columns), 3 (no call)",
       "2,,,,skipped: not 14 to 16 columns\n3,,,,skipped: no call\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir / "M.DBF");
    std::vector<std::string> args = {"--append"};
    args.insert(args.end(), c.input.begin(), c.input.end());
    args.insert(args.end(), {"M.DBF", "--report", "r.csv"});
    const run_result r = run_logxfer(dir.path(), args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, native("logxfer: " + c.summary + "\n")) << c.input[0];
    EXPECT_EQ(read_file(dir / "r.csv"), dos("number,call,date,time,what\n" + c.report))
        << c.input[0];
  }
}

// DATE holds two digits, 1950-2049, in the zone the record is written in: a contact of another
// year is skipped and told, not made another century; a HAMLOG CSV's four-digit year alike.
TEST(AppendContacts, AYearTheDatabasesDateCannotHoldIsSkippedAndCounted) {
  const std::string contacts[] = {"JA1AA,19491231,1200", "JA1BB,19500101,0000",
                                  "W1AW,20491231,2359", "JA1CC,20491231,1600"};
  std::string adi = "<EOH>\n";
  for (const std::string& c : contacts) {
    adi += tag("CALL", c.substr(0, c.find(','))) + tag("QSO_DATE", c.substr(c.find(',') + 1, 8)) +
           tag("TIME_ON", c.substr(c.size() - 4)) + tag("BAND", "40m") + tag("MODE", "CW") +
           "<EOR>\n";
  }
  const std::string csv =
      "JA1DD,1949/08/15,12:00U,599,599,7,CW,,,J  ,,,,,0,\r\n"
      "JA1EE,1950/08/15,12:00U,599,599,7,CW,,,J  ,,,,,0,\r\n";
  for (const auto& [name, text] : {std::pair{"in.adi", adi}, std::pair{"in.csv", csv}}) {
    temp_dir dir;
    write_file(dir / name, text);
    const run_result r = run_logxfer(dir.path(), {"--append", name, "M.DBF", "--report", "r.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> records = records_of(read_file(dir / "M.DBF"));
    std::vector<std::string> dates;
    for (const std::string& record : records) {
      dates.push_back(record.substr(hamlog_field_place("DATE").offset, 6));
    }
    const std::string report = read_file(dir / "r.csv");
    if (std::string_view(name) == "in.adi") {
      // JA1CC's time in Japan is already 2050; W1AW's in UTC is still 2049.
      EXPECT_EQ(dates, (std::vector<std::string>{"500101", "491231"}));
      EXPECT_EQ(r.err, native("logxfer: 2 contacts appended to M.DBF; 2 records skipped (2 a year "
                              "outside DATE's 1950-2049)\n"));
      EXPECT_EQ(report, dos("number,call,date,time,what\n"
                            "1,JA1AA,1949-12-31,12:00,skipped: a year outside DATE's 1950-2049\n"
                            "4,JA1CC,2049-12-31,16:00,skipped: a year outside DATE's 1950-2049\n"));
    } else {
      EXPECT_EQ(dates, (std::vector<std::string>{"500815"}));
      EXPECT_NE(r.err.find("1 record skipped (1 a year outside DATE's 1950-2049)"),
                std::string::npos)
          << r.err;
      EXPECT_NE(report.find("1,JA1DD,1949-08-15,12:00,skipped: a year outside"), std::string::npos)
          << report;
    }
  }
}

TEST(AppendContacts, TheReportIsCsvInUtf8WhateverTheRecordsHold) {
  temp_dir dir;
  // A call with a comma and a double quote, and one of Shift-JIS bytes, which are no UTF-8.
  write_file(dir / "odd.adi", "<EOH>" + tag("CALL", "K1\"A,B") + tag("TIME_ON", "0000") + "<EOR>" +
                                  tag("CALL", "\x93\x8c") + tag("QSO_DATE", "2024") +
                                  tag("TIME_ON", "0000") + "<EOR>");
  const run_result r =
      run_logxfer(dir.path(), {"--append", "odd.adi", "M.DBF", "--report", "r.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir / "r.csv"),
            dos("number,call,date,time,what\n"
                "1,\"K1\"\"A,B\",,0000,skipped: no QSO_DATE or TIME_ON\n"
                "2,??,2024,0000,skipped: a date or time that does not exist\n"));
}

TEST(AppendContacts, StationLogGivesTheRecordsOfThePositionalAppend) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", read_file(std::string(LOGXFER_SOURCE_DIR) + "/examples/SAMPLE.ZQ"));
  write_file(dir / "ALLJA.TXT", read_file(std::string(LOGXFER_SOURCE_DIR) + "/examples/ALLJA.TXT"));
  run_options in_tmp;
  in_tmp.env["TMP"] = dir.path();
  ASSERT_EQ(run_logxfer(dir.path(), {"LOG.ZQ", "ALLJA.TXT", "P.DBF"}, in_tmp).status, 0);
  const std::string long_calls = read_file(dir / "LOGXFER.ERR");
  ASSERT_FALSE(long_calls.empty());
  const run_result r =
      run_logxfer(dir.path(), {"--append", "LOG.ZQ", "ALLJA.TXT", "M.DBF", "--dupes", "0"}, in_tmp);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(dir / "M.DBF"), read_file(dir / "P.DBF"));
  // The long call signs noted again, as the positional run notes them.
  EXPECT_EQ(read_file(dir / "LOGXFER.ERR"), long_calls + long_calls);
}

TEST(AppendContacts, StationLogThroughAdxAndAdiComesBackAsThePositionalRecords) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", read_file(std::string(LOGXFER_SOURCE_DIR) + "/examples/SAMPLE.ZQ"));
  write_file(dir / "ALLJA.TXT", read_file(std::string(LOGXFER_SOURCE_DIR) + "/examples/ALLJA.TXT"));
  ASSERT_EQ(run_logxfer(dir.path(), {"LOG.ZQ", "ALLJA.TXT", "P.DBF"}).status, 0);
  const std::vector<std::string> positional = records_of(read_file(dir / "P.DBF"));
  for (const std::string form : {"--adx", "--adif"}) {
    const bool adx = form == "--adx";
    const std::string file = adx ? "s.adx" : "s.adi";
    ASSERT_EQ(run_logxfer(dir.path(), {form, "LOG.ZQ", "ALLJA.TXT", "-o", file}).status, 0);
    const run_result r = run_logxfer(dir.path(), {"--append", file, file + ".DBF", "--dupes", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> back = records_of(read_file(dir / (file + ".DBF")));
    ASSERT_EQ(back.size(), positional.size()) << form;
    for (std::size_t i = 0; i < back.size(); ++i) {
      std::string expected = positional[i];
      // A call longer than CALLS without a portable part: ADIF carries it whole, and the
      // characters 8-10 that the station log's field put in POTBL are no field of ADIF's.
      if (expected.substr(1, 6) == "JX7KUM") expected.replace(7, 3, "   ");
      // ADI holds no Shift-JIS text: the fields that held some come back blank, as the export's
      // summary counts them.
      if (!adx) {
        for (const char* name : {"NAME", "QTH", "RMKS"}) {
          std::size_t at = 1;
          for (const hamlog_field& f : hamlog_fields) {
            if (std::string_view(f.name) == name) {
              const std::string piece = expected.substr(at, f.length);
              if (piece.find_first_of("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8a\x8b\x8c\x8d"
                                      "\x8e\x8f\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9a\x9b"
                                      "\x9c\x9d\x9e\x9f\xe0\xe1\xe2\xe3\xe4\xe5\xe6\xe7\xe8\xe9"
                                      "\xea\xeb\xec\xed\xee\xef\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7"
                                      "\xf8\xf9\xfa\xfb\xfc\xa1\xa2\xb0\xb1\xb6\xc0\xdf") !=
                  std::string::npos) {
                expected.replace(at, f.length, std::string(f.length, ' '));
              }
            }
            at += f.length;
          }
        }
      }
      EXPECT_EQ(back[i], expected) << form << " record " << i + 1;
    }
  }
}

TEST(AppendContacts, TheSampleThroughAdifIsItsOwnDuplicateInThePositionalDatabase) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", read_file(std::string(LOGXFER_SOURCE_DIR) + "/examples/SAMPLE.ZQ"));
  write_file(dir / "ALLJA.TXT", read_file(std::string(LOGXFER_SOURCE_DIR) + "/examples/ALLJA.TXT"));
  ASSERT_EQ(run_logxfer(dir.path(), {"LOG.ZQ", "ALLJA.TXT", "P.DBF"}).status, 0);
  const std::string positional = read_file(dir / "P.DBF");
  // JX7KUMO1 is record 10: the positional run keeps JX7KUM in CALLS and "1" in POTBL, the
  // exports carry the call whole.
  for (const std::string form : {"--adif", "--adx"}) {
    const std::string file = form == "--adx" ? "s.adx" : "s.adi";
    ASSERT_EQ(run_logxfer(dir.path(), {form, "LOG.ZQ", "ALLJA.TXT", "-o", file}).status, 0);
    const run_result r = run_logxfer(dir.path(), {"--append", file, "P.DBF", "--report", "r.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, native("logxfer: 0 contacts appended to P.DBF; 14 duplicates skipped\n"))
        << form;
    EXPECT_NE(read_file(dir / "r.csv").find("10,JX7KUMO1,1993-03-01,04:40,duplicate of record 10"),
              std::string::npos)
        << form;
    EXPECT_EQ(read_file(dir / "P.DBF"), positional) << form;
  }
  // The same call in a database the option runs made, POTBL blank, is found as well; in the
  // positional one a long call that only begins alike is not (the option runs' CALLS cannot tell
  // the two apart).
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "s.adi", "A.DBF"}).status, 0);
  write_file(
      dir / "other.adi",
      "<eoh>\n<call:8>JX7KUMO1<qso_date:8>19930301<time_on:4>0445<band:4>70cm<mode:2>FM<eor>\n"
      "<call:8>JX7KUMA9<qso_date:8>19930301<time_on:4>0445<band:4>70cm<mode:2>FM<eor>\n");
  for (const char* db : {"A.DBF", "P.DBF"}) {
    const run_result r =
        run_logxfer(dir.path(), {"--append", "other.adi", db, "--dry-run", "--report", "r.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string report = read_file(dir / "r.csv");
    EXPECT_NE(report.find("1,JX7KUMO1,1993-03-01,04:45,duplicate of record 10"), std::string::npos)
        << db << "\n"
        << report;
    if (std::string_view(db) == "P.DBF") {
      EXPECT_EQ(report.find("2,JX7KUMA9,1993-03-01,04:45,duplicate of record"), std::string::npos)
          << report;
    }
  }
}

TEST(AppendContacts, CommandLineMistakesArePlainErrors) {
  const struct {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--append", "w.adi"}, "--append takes INPUT [AREA] MOULOG.DBF; see 'logxfer --help'"},
      {{"--append", "w.adi", "A.TXT", "M.DBF"},
       "an area table goes with a station log only; w.adi is read as an ADI file"},
      {{"--append", "w.adi", "M.DBF", "--dupes", "ten"},
       "--dupes: 'ten' is not a number of minutes, 0 to 10080; see 'logxfer --help'"},
      {{"--append", "w.adi", "M.DBF", "--time", "cet"},
       "--time: 'cet' is not auto, jst or utc; see 'logxfer --help'"},
      {{"--append", "w.adi", "M.DBF", "--dry-run=yes"},
       "--dry-run takes no value; see 'logxfer --help'"},
      {{"--adif", "w.adi", "--dupes", "5"}, "--dupes goes with --append; see 'logxfer --help'"},
      {{"--append", "w.adi", "M.DBF", "--report", "w.adi"},
       "cannot write w.adi: it is a file this run reads"},
      {{"--append", "w.adi", "M.DBF", "--report", "M.DBF"},
       "cannot write M.DBF: it is a file this run reads"},
      {{"--append", "w.adi", "w.adi"}, "cannot append to w.adi: it is the input"},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    write_file(dir / "w.adi", wsjtx_log);
    const run_result r = run_logxfer(dir.path(), c.args);
    EXPECT_EQ(r.status, 1) << c.args[3];
    EXPECT_EQ(r.err, native("logxfer: " + c.error + "\n"));
    EXPECT_EQ(read_file(dir / "w.adi"), wsjtx_log);
    EXPECT_EQ(file_names_in(dir.path()), std::set<std::string>{"w.adi"});
  }
}

}  // namespace
}  // namespace logxfer::testing

namespace logxfer::testing {
namespace {

// A database with Japanese names and remarks, a portable call, a long call, zones J and U and a
// record marked deleted, made by the positional append.
std::string japanese_database(const temp_dir& dir) {
  std::vector<fixtures::log_fields> log;
  fixtures::log_fields f = sample_contact();
  f.name_field = "\x91\xbe\x98\x59";        // Taro
  f.remarks_head = "\x93\x8c\x8b\x9e QSO";  // Tokyo QSO
  f.remarks_tail = "\xb6\xc0";              // half-width katakana
  log.push_back(f);
  f = sample_contact(13, "JX2ABC/3");
  f.time_word = 2330;  // UTC
  f.mode_letter = 'R';
  log.push_back(f);
  f = sample_contact(14, "JX3ABCDE");
  f.band_code = 430;
  f.qsl_mark = 'N';
  log.push_back(f);
  write_file(dir / "LOG.ZQ", make_station_log(log));
  write_file(dir / "A.TXT", "100101KUMOGAWA CITY\n");
  run_options in_tmp;
  in_tmp.env["TMP"] = dir.path();
  EXPECT_EQ(run_logxfer(dir.path(), {"LOG.ZQ", "A.TXT", "P.DBF"}, in_tmp).status, 0);
  std::string db = read_file(dir / "P.DBF");
  // One more record, marked deleted: it goes nowhere.
  std::string deleted = db.substr(hamlog_header_length, hamlog_record_size);
  deleted[0] = '*';
  db.insert(hamlog_header_length + 3 * hamlog_record_size, deleted);
  db.replace(4, 4, count_bytes(4));
  write_file(dir / "P.DBF", db);
  return db;
}

TEST(AppendContacts, DatabaseThroughAdxIntoAnEmptyDatabaseIsTheSameRecordsByteForByte) {
  temp_dir dir;
  const std::string db = japanese_database(dir);
  run_result r = run_logxfer(dir.path(), {"--adx", "P.DBF", "-o", "p.adx"});
  ASSERT_EQ(r.status, 0) << r.err;
  r = run_logxfer(dir.path(), {"--append", "p.adx", "BACK.DBF", "--dupes", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected = records_of(db);
  expected.pop_back();  // the deleted one
  EXPECT_EQ(records_of(read_file(dir / "BACK.DBF")), expected);
  EXPECT_EQ(read_file(dir / "BACK.DBF").substr(hamlog_header_length),
            db.substr(hamlog_header_length, 3 * hamlog_record_size) + "\x1a");

  // Through ADI the same, but for the fields that held Japanese text, which ADI cannot hold.
  ASSERT_EQ(run_logxfer(dir.path(), {"--adif", "P.DBF", "-o", "p.adi"}).status, 0);
  r = run_logxfer(dir.path(), {"--append", "p.adi", "ADI.DBF", "--dupes", "0"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> through_adi = records_of(read_file(dir / "ADI.DBF"));
  ASSERT_EQ(through_adi.size(), 3u);
  EXPECT_EQ(through_adi[1], expected[1]);
  EXPECT_EQ(through_adi[2], expected[2]);
  std::string first = expected[0];
  first.replace(hamlog_field_place("NAME").offset, 12, std::string(12, ' '));
  first.replace(hamlog_field_place("RMKS").offset, 46, std::string(46, ' '));
  EXPECT_EQ(through_adi[0], first);

  // Appended again, every contact is a duplicate of its own record.
  r = run_logxfer(dir.path(), {"--append", "p.adx", "BACK.DBF"});
  EXPECT_EQ(r.err, native("logxfer: 0 contacts appended to BACK.DBF; 3 duplicates skipped\n"));
}

}  // namespace
}  // namespace logxfer::testing

namespace logxfer::testing {
namespace {

// A file of a gigabyte, most of it one value, read in bounded memory: the value is passed over
// and counted, the contact behind it appended. The file is sparse, so that it costs no disk.
TEST(AppendContacts, AGigabyteValueIsPassedOverInBoundedMemory) {
  temp_dir dir;
  const std::string path = dir / "huge.adi";
  const std::uint64_t value = 1000000000;
  const std::string head = "<EOH><COMMENT:" + std::to_string(value) + ">";
  write_file(path, head);
  std::filesystem::resize_file(path, head.size() + value);
  {
    std::ofstream tail(path, std::ios::binary | std::ios::app);
    tail << tag("CALL", "K1A") << tag("QSO_DATE", "20240101") << tag("TIME_ON", "0000") << "<EOR>";
  }
  interop::program_result r;
  const bool timed = !windows_target() && interop::runs({"/usr/bin/time", "-f", "%M", "true"});
  if (timed) {
    r = interop::run_program(
        {"/usr/bin/time", "-f", "peak %M KiB", LOGXFER_BINARY, "--append", path, dir / "M.DBF"});
  } else {
    const run_result run = run_logxfer(dir.path(), {"--append", "huge.adi", "M.DBF"});
    r.status = run.status;
    r.err = run.err;
  }
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1 contact appended to "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("changed: 1 a field left out for its size"), std::string::npos) << r.err;
  EXPECT_EQ(records_of(read_file(dir / "M.DBF")).size(), 1u);
  if (timed) {
    const std::size_t at = r.err.find("peak ");
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_LT(std::stoul(r.err.substr(at + 5)), 64u * 1024) << r.err;
  }
}

}  // namespace
}  // namespace logxfer::testing

namespace logxfer::testing {
namespace {

// A sideband is SSB to the duplicate check, as the confirmation services match it, whether the
// record says LSB or SSB; another mode at the same minute is a contact of its own.
TEST(AppendContacts, ASidebandIsTheSameModeAsSsbToTheDuplicateCheck) {
  temp_dir dir;
  // A record whose MODE holds HAMLOG's LSB, as this program's export carries it.
  write_file(dir / "lsb.adi",
             "<eoh>\n<call:5>K1ABC<qso_date:8>20240301<time_on:4>1000<band:3>20m<mode:3>SSB"
             "<submode:3>LSB<app_logxfer_mode:3>LSB<eor>\n");
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "lsb.adi", "M.DBF"}).status, 0);
  write_file(dir / "s.adi",
             "<eoh>\n"
             "<call:5>K1ABC<qso_date:8>20240301<time_on:4>1002<band:3>20m<mode:3>SSB<eor>\n"
             "<call:5>K1ABC<qso_date:8>20240301<time_on:4>1004<band:3>20m<mode:3>SSB"
             "<submode:3>USB<eor>\n"
             "<call:5>K1ABC<qso_date:8>20240301<time_on:4>1002<band:3>20m<mode:2>CW<eor>\n");
  const run_result r = run_logxfer(dir.path(), {"--append", "s.adi", "M.DBF"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, native("logxfer: 1 contact appended to M.DBF; 2 duplicates skipped\n"));
  const std::vector<std::string> records = records_of(read_file(dir / "M.DBF"));
  ASSERT_EQ(records.size(), 2u);
  const std::size_t mode_at = hamlog_field_place("MODE").offset;
  EXPECT_EQ(records[0].substr(mode_at, 3), "LSB");
  EXPECT_EQ(records[1].substr(mode_at, 3), "CW ");
}

}  // namespace
}  // namespace logxfer::testing
