// SPDX-License-Identifier: MIT
// The command line as a careless or hurried user meets it, one table of (arguments, files) ->
// (status, what the error stream says, the files after the run): an input in another form where
// a station log goes, an option behind the paths, an input with nothing of the form its name
// tells, the run's own files named as its output, lines and records that are no contact. A
// refused run changes and creates nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "database_bytes.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "pseudo_terminal.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

const std::string adi =
    "<ADIF_VER:5>3.1.4\n<EOH>\n"
    "<CALL:6>JA1ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:3>FT8<EOR>\n";
const std::string adx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER></HEADER><RECORDS><RECORD>"
    "<CALL>JA1ABC</CALL><QSO_DATE>20240101</QSO_DATE><TIME_ON>1200</TIME_ON><BAND>20m</BAND>"
    "<MODE>FT8</MODE></RECORD></RECORDS></ADX>\n";
const std::string csv_line =
    "JA1ABC,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2,0,\r\n";
const std::string csv_without_call =
    "  ,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2,0,\r\n";
const std::string table = "100101SAMPLE CITY\r\n";
const std::string long_calls = "JX1ABCDEFG\r\n";

std::string station_log() { return fixtures::make_station_log({sample_contact(1, "JX1ABC")}); }

// A log of one contact and two records that are none: no call, a date that does not exist.
std::string log_with_non_contacts() {
  fixtures::log_fields bad_date = sample_contact(3, "JX1CCC");
  bad_date.date = 930229;
  return fixtures::make_station_log({sample_contact(1, "JX1ABC"), sample_contact(2, ""), bad_date});
}

struct front_door_case {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  // in the folder before the run
  std::vector<std::string> args;
  int status;
  // The error stream: all of it for a refusal (one plain line), a part of it for a run that goes
  // on.
  std::string err;
  bool err_whole;
  std::vector<std::string> changed;      // files given that the run may change
  std::vector<std::string> absent;       // files that are not there after the run
  std::optional<std::uint32_t> records;  // the record count of MOULOG.DBF after the run
};

TEST(FrontDoor, EachCommandLineEndsAsAUserWouldExpect) {
  const std::string empty_db = template_bytes;
  const front_door_case cases[] = {
      // An input in another form where a station log goes: refused, with the command meant.
      {"ADIF to a new database",
       {{"wsjtx_log.adi", adi}, {"ALLJA.TXT", table}},
       {"wsjtx_log.adi", "ALLJA.TXT", "MOULOG.DBF"},
       1,
       plain_line(
           "wsjtx_log.adi is an ADIF file; to add its contacts to MOULOG.DBF: logxfer --append "
           "wsjtx_log.adi MOULOG.DBF"),
       true,
       {},
       {"MOULOG.DBF"},
       std::nullopt},
      {"ADIF to an existing database, rewriting the table",
       {{"w.adi", adi}, {"ALLJA.TXT", table}, {"MOULOG.DBF", empty_db}},
       {"w.adi", "ALLJA.TXT", "MOULOG.DBF", "NEW.TXT"},
       1,
       plain_line(
           "w.adi is an ADIF file; to add its contacts to MOULOG.DBF: logxfer --append w.adi "
           "MOULOG.DBF"),
       true,
       {},
       {"NEW.TXT"},
       std::nullopt},
      {"HAMLOG CSV to a database",
       {{"log.csv", csv_line}, {"ALLJA.TXT", table}},
       {"log.csv", "ALLJA.TXT", "MOULOG.DBF"},
       1,
       plain_line(
           "log.csv is a HAMLOG CSV file; to add its contacts to MOULOG.DBF: logxfer --append "
           "log.csv MOULOG.DBF"),
       true,
       {},
       {"MOULOG.DBF"},
       std::nullopt},
      {"ADX named .xml as HAMLOG text",
       {{"log.xml", adx}, {"ALLJA.TXT", table}},
       {"log.xml", "ALLJA.TXT"},
       1,
       plain_line(
           "log.xml is an ADX file; to write its contacts as HAMLOG CSV: logxfer --csv log.xml"),
       true,
       {},
       {},
       std::nullopt},
      {"a database to list",
       {{"OLD.DBF", empty_db}},
       {"OLD.DBF"},
       1,
       plain_line(
           "OLD.DBF is a dBASE file; to write its contacts as HAMLOG CSV: logxfer --csv OLD.DBF"),
       true,
       {},
       {},
       std::nullopt},
      {"HAMLOG CSV to list",
       {{"my log.txt", csv_line}},
       {"my log.txt"},
       1,
       plain_line(
           "my log.txt is a HAMLOG CSV file; to write its contacts as ADIF: logxfer --adif 'my "
           "log.txt'"),
       true,
       {},
       {},
       std::nullopt},
      {"ADIF named .csv",
       {{"w.csv", adi}, {"ALLJA.TXT", table}},
       {"w.csv", "ALLJA.TXT"},
       1,
       plain_line(
           "w.csv is an ADIF file; to write its contacts as HAMLOG CSV: logxfer --csv --from adi "
           "w.csv"),
       true,
       {},
       {},
       std::nullopt},
      {"a station log as always",
       {{"LOG.ZQ", station_log()}, {"ALLJA.TXT", table}},
       {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"},
       0,
       "\x1b[>5l\r\n",
       false,
       {},
       {},
       1u},
      // An option run takes the form an input's bytes show when its name tells none.
      {"ADIF named .txt appended",
       {{"log.txt", adi}},
       {"--append", "log.txt", "MOULOG.DBF"},
       0,
       "1 contact appended",
       false,
       {},
       {},
       1u},
      {"HAMLOG CSV named .txt exported",
       {{"log.txt", csv_line}},
       {"--adif", "log.txt", "-o", "out.adi"},
       0,
       plain_line("1 contact written; fields left out: none"),
       true,
       {},
       {},
       std::nullopt},
      // An option is never a path.
      {"an action behind the paths",
       {{"SAMPLE.ZQ", station_log()}, {"ALLJA.TXT", table}},
       {"SAMPLE.ZQ", "ALLJA.TXT", "--adif"},
       1,
       plain_line("'--adif' is an option, not a path: options go before the paths (logxfer --adif "
                  "SAMPLE.ZQ ALLJA.TXT); a path that begins with - is written ./--adif"),
       true,
       {},
       {"--adif"},
       std::nullopt},
      {"a setting behind the paths",
       {{"SAMPLE.ZQ", station_log()}, {"ALLJA.TXT", table}},
       {"SAMPLE.ZQ", "ALLJA.TXT", "-o", "MOULOG.DBF"},
       1,
       plain_line(
           "'-o' is an option, not a path: options go before the paths (the option first); a "
           "path that begins with - is written ./-o"),
       true,
       {},
       {"-o", "MOULOG.DBF"},
       std::nullopt},
      // Nothing of the form the name tells: an error, the output left as it was.
      {"ADIF named .csv exported over a good file",
       {{"wrong.csv", adi}, {"keep.adi", "GOOD"}},
       {"--adif", "wrong.csv", "-o", "keep.adi"},
       1,
       plain_line(
           "wrong.csv is not a HAMLOG CSV file (no line of 14 to 16 columns with a date and a "
           "time); it looks like an ADIF file: --from adi reads it as one"),
       true,
       {},
       {},
       std::nullopt},
      {"text named .adi",
       {{"notes.adi", "call JA1ABC at noon\n"}},
       {"--csv", "notes.adi", "-o", "out.csv"},
       1,
       plain_line("notes.adi is not an ADIF file (no <EOH> or <EOR>); --from FORM tells its form "
                  "(station, adi, adx, csv or dbf)"),
       true,
       {},
       {"out.csv"},
       std::nullopt},
      {"ADIF named .csv appended",
       {{"wrong.csv", adi}},
       {"--append", "wrong.csv", "MOULOG.DBF"},
       1,
       plain_line(
           "wrong.csv is not a HAMLOG CSV file (no line of 14 to 16 columns with a date and a "
           "time); it looks like an ADIF file: --from adi reads it as one"),
       true,
       {},
       {"MOULOG.DBF"},
       std::nullopt},
      {"an ADIF header alone",
       {{"header.adi", "<ADIF_VER:5>3.1.4<EOH>\n"}, {"keep.adi", "OLD"}},
       {"--adif", "header.adi", "-o", "keep.adi"},
       0,
       plain_line("0 contacts written; fields left out: none"),
       true,
       {"keep.adi"},
       {},
       std::nullopt},
      {"an empty input",
       {{"empty.csv", ""}},
       {"--adif", "empty.csv", "-o", "out.adi"},
       0,
       plain_line("0 contacts written; fields left out: none"),
       true,
       {},
       {},
       std::nullopt},
      // The run's own files are never its output.
      {"the report over LOGXFER.ERR",
       {{"w.adi", adi}, {"LOGXFER.ERR", long_calls}},
       {"--append", "w.adi", "MOULOG.DBF", "--report", "LOGXFER.ERR"},
       1,
       plain_line(
           "cannot write LOGXFER.ERR: it is the long-callsign log LOGXFER.ERR, which is only "
           "appended to"),
       true,
       {},
       {"MOULOG.DBF"},
       std::nullopt},
      {"-o over LOGXFER.ERR by another name",
       {{"w.adi", adi}, {"LOGXFER.ERR", long_calls}},
       {"--csv", "w.adi", "-o", "./LOGXFER.ERR"},
       1,
       plain_line(
           "cannot write ./LOGXFER.ERR: it is the long-callsign log LOGXFER.ERR, which is only "
           "appended to"),
       true,
       {},
       {},
       std::nullopt},
      {"the confirmations' report over LOGXFER.ERR",
       {{"lotw.adi", adi}, {"MOULOG.DBF", empty_db}, {"LOGXFER.ERR", long_calls}},
       {"--confirm", "lotw.adi", "MOULOG.DBF", "--report", "LOGXFER.ERR"},
       1,
       plain_line(
           "cannot write LOGXFER.ERR: it is the long-callsign log LOGXFER.ERR, which is only "
           "appended to"),
       true,
       {},
       {},
       std::nullopt},
      {"the report over the area table",
       {{"LOG.ZQ", station_log()}, {"ALLJA.TXT", table}},
       {"--append", "LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF", "--report", "ALLJA.TXT"},
       1,
       plain_line("cannot write ALLJA.TXT: it is a file this run reads"),
       true,
       {},
       {"MOULOG.DBF"},
       std::nullopt},
      // Lines and records that are no contact are skipped and told.
      {"a CSV line without a call",
       {{"log.csv", csv_without_call + csv_line}},
       {"--append", "log.csv", "MOULOG.DBF"},
       0,
       plain_line("1 line of log.csv skipped: 1 (no call)"),
       false,
       {},
       {},
       1u},
      {"station log records without a call or a date",
       {{"LOG.ZQ", log_with_non_contacts()}},
       {"--append", "LOG.ZQ", "MOULOG.DBF", "--dupes", "0"},
       0,
       "1 contact appended",
       false,
       {},
       {},
       1u},
      {"station log records without a call or a date exported",
       {{"LOG.ZQ", log_with_non_contacts()}},
       {"--csv", "LOG.ZQ", "-o", "out.csv"},
       0,
       plain_line("2 records of LOG.ZQ skipped: no call, date or time, or cut off"),
       false,
       {},
       {},
       std::nullopt},
  };
  for (const front_door_case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    for (const auto& [name, bytes] : c.files) write_file(dir / name, bytes);
    run_options options;
    options.env["TMP"] = dir.path();
    const run_result r = run_logxfer(dir.path(), c.args, options);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err_whole) {
      EXPECT_EQ(r.err, c.err);
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
    for (const auto& [name, bytes] : c.files) {
      if (std::find(c.changed.begin(), c.changed.end(), name) != c.changed.end()) continue;
      EXPECT_EQ(read_file_if_there(dir / name), bytes) << name << " changed";
    }
    for (const std::string& name : c.absent) {
      EXPECT_FALSE(std::filesystem::exists(dir / name)) << name << " was made";
    }
    if (c.records) {
      EXPECT_EQ(count_of(read_file(dir / "MOULOG.DBF")), *c.records);
    }
    if (c.status != 0) {
      // A refused run leaves nothing behind: no output, no file of its own.
      for (const char* made : {"out.adi", "out.csv", "MOULOG.DBF"}) {
        const bool given = std::any_of(c.files.begin(), c.files.end(),
                                       [made](const auto& f) { return f.first == made; });
        if (!given) {
          EXPECT_FALSE(std::filesystem::exists(dir / made)) << made << " was made";
        }
      }
    }
  }
}

// A user who types the program's name alone at a terminal is told today's runs and where the
// help is, on a screen left as it was; a script or a pipe still gets the DOS screen's bytes.
TEST(FrontDoor, ARunWithoutArgumentsAtATerminalShowsTodaysUsage) {
  if (windows_target()) GTEST_SKIP() << "Wine's console is no pseudo-terminal";
  pseudo_terminal terminal;
  temp_dir dir;
  run_options options;
  options.stderr_path = terminal.name();
  const run_result r = run_logxfer(dir.path(), {}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  const std::string screen = terminal.written();
  EXPECT_EQ(screen.find('\x1b'), std::string::npos) << "a console control sequence";
  EXPECT_EQ(screen.find('\a'), std::string::npos) << "the bell";
  EXPECT_TRUE(screen.starts_with("Usage: logxfer LOG [AREA [MOULOG.DBF [NEW_AREA.TXT]]]\n"))
      << screen;
  EXPECT_TRUE(screen.ends_with("\nlogxfer --help tells more\n")) << screen;
  EXPECT_NE(screen.find("logxfer --append INPUT [AREA] MOULOG.DBF"), std::string::npos);
}

// A file beside an output that a run ended by force left (its process gone) is removed by the
// next run that writes there; one of a process still running, and any other name, stay.
TEST(FrontDoor, TemporaryFilesOfAKilledRunAreRemovedByTheNextRun) {
  temp_dir dir;
  write_file(dir / "w.adi", adi);
  // Under Wine the program sees Windows processes only, not this test's own: there the running
  // process it must spare is itself, which cannot be named beforehand.
  const std::string alive = windows_target() ? "" : std::to_string(getpid());
  // Process numbers end far below this one on the systems the tests run on.
  const std::vector<std::string> left = {"out.adi.999999999-0.tmp", "out.adi.999999998-3.tmp",
                                         "report.csv.999999999-0.tmp"};
  std::vector<std::string> kept = {"out.adi.x-0.tmp", "out.adi.999999999-0.tmp.keep",
                                   "out.adi.999999999.tmp", "other.adi.999999999-0.tmp"};
  if (!alive.empty()) kept.push_back("out.adi." + alive + "-0.tmp");
  for (const std::string& name : left) write_file(dir / name, "cut");
  for (const std::string& name : kept) write_file(dir / name, "kept");
  EXPECT_EQ(run_logxfer(dir.path(), {"--adif", "w.adi", "-o", "out.adi"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / left[0]));
  EXPECT_FALSE(std::filesystem::exists(dir / left[1]));
  EXPECT_TRUE(std::filesystem::exists(dir / left[2])) << "not beside this run's output";
  EXPECT_EQ(
      run_logxfer(dir.path(), {"--append", "w.adi", "M.DBF", "--report", "report.csv"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / left[2]));
  for (const std::string& name : kept) EXPECT_EQ(read_file(dir / name), "kept") << name;
}

// An ADX file of endless nesting is refused at a depth no ADX file reaches, with a plain line,
// and its output is not put in place.
TEST(FrontDoor, AnAdxFileNestedWithoutEndIsRefused) {
  temp_dir dir;
  std::string deep = "<?xml version=\"1.0\"?>\n<ADX><RECORDS>";
  for (int i = 0; i < 100000; ++i) deep += "<A>";
  write_file(dir / "deep.adx", deep);
  write_file(dir / "keep.adi", "GOOD");
  const run_result r = run_logxfer(dir.path(), {"--adif", "deep.adx", "-o", "keep.adi"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, plain_line("deep.adx: line 2: elements nested more than 256 deep"));
  EXPECT_EQ(read_file(dir / "keep.adi"), "GOOD");
}

}  // namespace
}  // namespace logxfer::testing
