// SPDX-License-Identifier: MIT
// The commands that README.md gives for opening a HAMLOG database in other programs ("Opening
// the database in other programs"), run on a database the program wrote with Shift_JIS names
// and area names: each must show the Japanese text, decoded to UTF-8, and leave the database
// as it was.
//
// The header of a HAMLOG database names no code page, so every reader has to be told that the
// text is Shift_JIS: GDAL with ENCODING=CP932, Python's dbfread and dbf with cp932, LibreOffice's
// dBase filter with its Shift_JIS character set (64).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "fixtures.h"
#include "interop.h"
#include "japanese_texts.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

using fixtures::log_fields;
using fixtures::make_station_log;
using interop::lines_of;
using interop::run_program;
using interop::runs;

// What a reader must show of each record: the call sign, the name and the area name.
struct shown {
  std::string calls;
  std::string name;
  std::string qth;
  bool operator==(const shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const shown& s) {
  return out << "{" << s.calls << " | " << s.name << " | " << s.qth << "}";
}

const std::vector<shown> expected = {
    {"JX1JIS", ja::tokyo_to.utf8, ja::tokyo_to.utf8 + ja::shinjuku_ku.utf8},
    {"JX1KAN", ja::katakana.utf8, ja::hyo.utf8 + ja::katakana.utf8 + " " + ja::tokyo_to.utf8},
    {"JX1ABC", "TARO", "KUMOGAWA"},
};

class JapaneseTextInOtherPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    log_fields kanji = contact(1, "JX1JIS", "100101");
    kanji.name_field = ja::tokyo_to.sjis;
    log_fields kana = contact(2, "JX1KAN", "100102");
    kana.name_field = ja::katakana.sjis;
    write_file(dir / "SJIS.ZQ", make_station_log({kanji, kana, contact(3, "JX1ABC", "1001")}));
    write_file(dir / "SJIS.TXT", "1001  KUMOGAWA\r\n100101" + ja::tokyo_to.sjis +
                                     ja::shinjuku_ku.sjis + "\r\n100102" + ja::hyo.sjis +
                                     ja::katakana.sjis + " " + ja::tokyo_to.sjis + "\r\n");
    run_options options;
    options.env["TMP"] = dir.path();
    const run_result r = run_logxfer(dir.path(), {"SJIS.ZQ", "SJIS.TXT", "MOULOG.DBF"}, options);
    ASSERT_EQ(r.status, 0) << r.err;
    written = read_file(dir / "MOULOG.DBF");
  }

  // Runs a command in the database's directory, as a user would after cd.
  interop::program_result run_there(std::vector<std::string> argv) const {
    argv.insert(argv.begin(), {"sh", "-c", "cd \"$0\" && exec \"$@\"", dir.path()});
    return run_program(argv);
  }

  // Every record's call sign, name and area name from CSV lines (header line first, values
  // without commas or quotes but for GDAL's quotes around texts that look like numbers).
  static std::vector<shown> from_csv(const std::string& csv) {
    std::vector<std::string> lines = lines_of(csv);
    EXPECT_FALSE(lines.empty());
    std::vector<shown> records;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      std::vector<std::string> values;
      std::string value;
      for (char c : lines[i] + ",") {
        if (c == ',') {
          values.push_back(value);
          value.clear();
        } else if (c != '"') {
          value += c;
        }
      }
      EXPECT_EQ(values.size(), 16u) << lines[i];
      if (values.size() == 16) records.push_back({values[0], values[9], values[10]});
    }
    return records;
  }

  // The records a reader printed, one "CALLS|NAME|QTH" line each.
  static std::vector<shown> from_lines(const std::string& out) {
    std::vector<shown> records;
    for (const std::string& line : lines_of(out)) {
      const std::size_t a = line.find('|');
      const std::size_t b = line.find('|', a + 1);
      EXPECT_NE(b, std::string::npos) << line;
      if (b == std::string::npos) continue;
      records.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return records;
  }

  void expect_database_untouched() const {
    EXPECT_EQ(read_file(dir / "MOULOG.DBF"), written) << "the reader changed the database";
  }

  temp_dir dir;
  std::string written;
};

TEST_F(JapaneseTextInOtherPrograms, GdalWithEncodingCp932) {
  LOGXFER_REQUIRE_READER(runs({"ogr2ogr", "--version"}), "GDAL's ogr2ogr", "gdal-bin");
  const auto r =
      run_there({"ogr2ogr", "-oo", "ENCODING=CP932", "-f", "CSV", "MOULOG.csv", "MOULOG.DBF"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(from_csv(read_file(dir / "MOULOG.csv")), expected);
  expect_database_untouched();
}

// The Python of README.md here and below, with the three fields printed between bars.
TEST_F(JapaneseTextInOtherPrograms, PythonDbfreadWithEncodingCp932) {
  LOGXFER_REQUIRE_READER(runs({interop::python, "-c", "import dbfread"}), "Python's dbfread",
                         "python3-dbfread");
  const auto r =
      run_there({interop::python, "-c",
                 "from dbfread import DBF\n"
                 "for record in DBF('MOULOG.DBF', encoding='cp932'):\n"
                 "    print(record['CALLS'], record['NAME'], record['QTH'], sep='|')\n"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(from_lines(r.out), expected);
  expect_database_untouched();
}

TEST_F(JapaneseTextInOtherPrograms, PythonDbfWithCodepageCp932) {
  LOGXFER_REQUIRE_READER(runs({interop::python, "-c", "import dbf"}), "Python's dbf",
                         "python3-dbf");
  // dbf keeps the blanks that pad each field; README's code strips them.
  const auto r = run_there(
      {interop::python, "-c",
       "import dbf\n"
       "table = dbf.Table('MOULOG.DBF', codepage='cp932')\n"
       "table.open(dbf.READ_ONLY)\n"
       "for record in table:\n"
       "    print(record.calls.strip(), record.name.strip(), record.qth.strip(), sep='|')\n"
       "table.close()\n"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(from_lines(r.out), expected);
  expect_database_untouched();
}

TEST_F(JapaneseTextInOtherPrograms, LibreOfficeDbaseFilterWithShiftJis) {
  LOGXFER_REQUIRE_READER(runs({"soffice", "--version"}), "LibreOffice Calc",
                         "libreoffice-calc-nogui");
  // A profile of the test's own, so that neither a user's profile nor a LibreOffice already
  // running takes part; otherwise README's command.
  const auto r = run_there({"timeout", "300", "soffice",
                            "-env:UserInstallation=file://" + dir.path() + "/profile", "--headless",
                            "--infilter=dBase:64", "--convert-to",
                            "csv:Text - txt - csv (StarCalc):44,34,76", "MOULOG.DBF"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(file_exists(dir / "MOULOG.csv"))
      << "LibreOffice converted nothing; its dBase driver is the Debian package "
         "libreoffice-base-drivers\n"
      << r.out << r.err;
  EXPECT_EQ(from_csv(read_file(dir / "MOULOG.csv")), expected);
  expect_database_untouched();
}

}  // namespace
}  // namespace logxfer::testing
