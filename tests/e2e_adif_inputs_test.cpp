// SPDX-License-Identifier: MIT
// ADIF that other programs wrote, appended to a HAMLOG database: PyQSO's writer, the formatter
// of adif-parser-ts, and files in the layouts of WSJT-X, JTDX, N1MM+ and an ADX with Japanese
// text (the fixtures of tests/adif_inputs/). Where the two writers are installed, they write
// their files again and the same records must come of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database_bytes.h"
#include "e2e_support.h"
#include "hamlog/hamlog_fields.h"
#include "interop.h"

namespace logxfer::testing {
namespace {

const std::string inputs = std::string(LOGXFER_SOURCE_DIR) + "/tests/adif_inputs/";
const std::string interop_dir = std::string(LOGXFER_SOURCE_DIR) + "/tests/interop/";

// A second remarks part too long for the station log's place, at the end of RMKS.
std::string remarks_at_end(const std::string& text) {
  return std::string(hamlog_field_place("RMKS").length - text.size(), ' ') + text;
}

struct appended {
  run_result run;
  std::vector<std::string> records;
  std::string report;
};

appended append(const std::string& file_path, const std::string& name) {
  temp_dir dir;
  write_file(dir / name, read_file(file_path));
  appended a;
  a.run = run_logxfer(dir.path(), {"--append", name, "M.DBF", "--report", "r.csv"});
  if (file_exists(dir / "M.DBF")) a.records = records_of(read_file(dir / "M.DBF"));
  if (file_exists(dir / "r.csv")) a.report = read_file(dir / "r.csv");
  return a;
}

const std::string report_header = dos("number,call,date,time,what\n");

// Shift-JIS: Yamada, Tokyo-to.
const std::string yamada = "\x8e\x52\x93\x63";
const std::string tokyo_to = "\x93\x8c\x8b\x9e\x93\x73";

const std::vector<std::string> pyqso_records = {
    database_record({"JA1ABC", "", "240105", "2130J", "599", "579", "7", "CW", "", "Taro", "", "",
                     "J", "", "*", " "}),
    database_record({"DL1XYZ", "", "240106", "0815U", "59", "57", "14.", "SSB", "", "", "", "", "J",
                     "", " ", " "}),
};
const std::vector<std::string> adif_parser_ts_records = {
    database_record({"JA1ABC", "3", "240301", "1015J", "59", "59", "144", "FM", "100105", yamada,
                     tokyo_to, "PM95", "J", "", " ", "*"}),
    database_record(
        {"VK2ABC", "", "240302", "0900U", "", "", "21", "RTY", "", "", "", "", "J", "", " ", " "}),
};

TEST(AdifInputs, FilesOfOtherProgramsGiveTheirRecords) {
  const struct {
    const char* file;
    std::vector<std::string> records;
    std::string report;
  } cases[] = {
      {"pyqso.adi", pyqso_records, ""},
      {"adif_parser_ts.adi", adif_parser_ts_records, ""},
      // Times to the second: the station in Japan in JST, a day on across midnight; FT4 as
      // WSJT-X logs it, MFSK with its submode.
      {"wsjtx.adi",
       {database_record({"JA1XYZ", "", "240102", "0000J", "-10", "-15", "14.", "FT8", "", "", "",
                         "PM95", "J", "", " ", " "}),
        database_record({"K1ABC", "", "241231", "2359U", "+02", "-03", "7", "FT4", "", "", "",
                         "FN42", "J", "", " ", " "})},
       ""},
      {"jtdx.adi",
       {database_record({"JR2ABC", "", "240501", "1830J", "-05", "-12", "50", "FT8", "", "", "",
                         "PM85", "J", "tnx 73!", " ", " "})},
       ""},
      // CR LF, upper-case tags with type indicators, the contest's exchange as the second
      // remarks part, at the end of RMKS.
      {"n1mm.adi",
       {database_record({"JA2BB", "", "240615", "1002J", "599", "599", "21", "CW", "", "", "", "",
                         "J", remarks_at_end("ALL-JA 599 1 / 599 20M"), " ", " "}),
        database_record({"JA3CCC", "", "240615", "1005J", "599", "599", "14.", "CW", "", "", "", "",
                         "J", remarks_at_end("ALL-JA 599 2 / 599 25H"), " ", " "})},
       ""},
      // _INTL text to Shift-JIS, the QTH cut at its width between two characters, the numeric
      // CNTY of a station in Japan as its area code.
      {"japanese.adx",
       {database_record({"JA1ABC", "", "240702", "0730J", "59", "59", "7", "SSB", "100101",
                         yamada + "\x91\xbe\x98\x59\x82\xb3\x82\xf1",
                         tokyo_to +
                             "\x90\xe7\x91\xe3\x93\x63\x8b\xe6\x8a\xdb\x82\xcc\x93\xe0\x88\xea\x92"
                             "\x9a\x96\xda\x93\xf1",
                         "", "J", "\x82\xa0\x82\xe8\x82\xaa\x82\xc6\x82\xa4 & 73", "*", " "})},
       "1,JA1ABC,2024-07-01,22:30,QTH cut at the QTH field's width\n"},
  };
  for (const auto& c : cases) {
    const appended a = append(inputs + c.file, c.file);
    EXPECT_EQ(a.run.status, 0) << c.file << ": " << a.run.err;
    EXPECT_EQ(a.records, c.records) << c.file;
    EXPECT_EQ(a.report, report_header + dos(c.report)) << c.file;
  }
}

TEST(AdifInputs, PyqsoWritesTheSameContactsToday) {
  LOGXFER_REQUIRE_READER(interop::runs({interop::python, "-c", "import pyqso.adif"}),
                         "PyQSO's ADIF writer", "pyqso");
  temp_dir dir;
  const interop::program_result w = interop::run_program(
      {interop::python, interop_dir + "pyqso_adi_write.py", dir / "written.adi"});
  ASSERT_EQ(w.status, 0) << w.err;
  const appended a = append(dir / "written.adi", "written.adi");
  EXPECT_EQ(a.run.status, 0) << a.run.err;
  EXPECT_EQ(a.records, pyqso_records);
}

TEST(AdifInputs, AdifParserTsFormatsTheSameContactsToday) {
  const std::string module = interop_dir + "node_modules/adif-parser-ts";
  LOGXFER_REQUIRE_READER(interop::runs({"node", "-e", "require(process.argv[1])", module}),
                         "adif-parser-ts", "nodejs, then npm ci in tests/interop");
  temp_dir dir;
  const interop::program_result w =
      interop::run_program({"node", interop_dir + "adif_parser_format.js", dir / "written.adi"});
  ASSERT_EQ(w.status, 0) << w.err;
  const appended a = append(dir / "written.adi", "written.adi");
  EXPECT_EQ(a.run.status, 0) << a.run.err;
  EXPECT_EQ(a.records, adif_parser_ts_records);
}

}  // namespace
}  // namespace logxfer::testing
