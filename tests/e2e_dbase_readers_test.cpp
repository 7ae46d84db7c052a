// SPDX-License-Identifier: MIT
// HAMLOG databases written by the program, read by independent dBASE readers from Debian's
// archive: shapelib's dbfinfo and dbfdump, Perl's XBase with DBD::XBase, Python's dbfread and
// dbf, and GDAL's ogrinfo. Each must see the header's record count, the sixteen character
// fields with their widths, and the bytes the program wrote, Shift_JIS names among them.
//
// What a database must hold is told by the program's other output: the HAMLOG text lines of the
// same station log and area table are the records' sixteen fields, back to back.
#include <gtest/gtest.h>

#include <regex>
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
using fixtures::make_call_field;
using fixtures::make_log_record;
using fixtures::make_station_log;
using interop::hex;
using interop::lines_of;
using interop::perl;
using interop::python;
using interop::run_program;
using interop::runs;
using interop::script;
using interop::unhex;

struct layout_field {
  std::string name;
  int length;
};

// The record layout of a HAMLOG database: sixteen character fields, no decimals.
const std::vector<layout_field> hamlog_layout = {
    {"CALLS", 6}, {"POTBL", 3}, {"DATE", 6}, {"TIME", 5},  {"HIS", 3},  {"MY", 3},
    {"FREQ", 4},  {"MODE", 3},  {"CODE", 6}, {"NAME", 12}, {"QTH", 28}, {"GLID", 6},
    {"QSL", 1},   {"RMKS", 46}, {"SEND", 1}, {"RCV", 1},
};

// What a reader reports: the record count, one "NAME TYPE LENGTH DECIMALS" text per field, and
// each record's field bytes.
struct dbf_view {
  long count = -1;
  std::vector<std::string> fields;
  std::vector<std::vector<std::string>> records;
};

dbf_view expected_view(const std::vector<std::string>& hamlog_lines) {
  dbf_view v;
  v.count = static_cast<long>(hamlog_lines.size());
  for (const layout_field& f : hamlog_layout) {
    v.fields.push_back(f.name + " C " + std::to_string(f.length) + " 0");
  }
  for (const std::string& line : hamlog_lines) {
    std::vector<std::string> record;
    std::size_t at = 0;
    for (const layout_field& f : hamlog_layout) {
      record.push_back(line.substr(at, f.length));
      at += f.length;
    }
    EXPECT_EQ(at, line.size()) << "a HAMLOG line is the sixteen fields back to back";
    v.records.push_back(record);
  }
  return v;
}

// One database written by the program, and the HAMLOG text lines of everything it was given.
struct database {
  std::string name;
  std::string path;
  std::vector<std::string> hamlog_lines;
};

class DbaseReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string examples = std::string(LOGXFER_SOURCE_DIR) + "/examples/";
    for (const char* name : {"SAMPLE.ZQ", "ALLJA.TXT", "ALLJA.DBF"}) {
      write_file(dir / name, read_file(examples + name));
    }
    write_file(dir / "SECOND.ZQ",
               make_station_log({contact(1, make_call_field("JX1QQQ"), "1002"),
                                 contact(0, make_call_field("JX1ZZZ"), "1002"),
                                 contact(2, make_call_field("JX2RRR", "1"), "100102"),
                                 contact(3, make_call_field("JX3SSSS"), "999999")}));
    write_file(dir / "EMPTY.ZQ", "");
    log_fields sjis = contact(1, make_call_field("JX1JIS"), "100101");
    sjis.name_field = ja::tokyo_to.sjis;
    sjis.remarks_head = ja::hyo.sjis + ja::katakana.sjis + "QSL";
    sjis.remarks_tail = ja::hyo.sjis + "  ";
    log_fields sjis2 = contact(2, make_call_field("JX1KAN"), "100102");
    sjis2.name_field = ja::katakana.sjis;
    write_file(dir / "SJIS.ZQ", make_station_log({sjis, sjis2}));
    write_file(dir / "SJIS.TXT", "100101" + ja::tokyo_to.sjis + ja::shinjuku_ku.sjis +
                                     "\r\n100102" + ja::hyo.sjis + ja::katakana.sjis + " " +
                                     ja::tokyo_to.sjis + "\r\n");

    databases.push_back(append_runs("FRESH", {{"SAMPLE.ZQ", "ALLJA.TXT"}}));
    databases.push_back(append_runs("RUNS", {{"SAMPLE.ZQ", "ALLJA.TXT"},
                                             {"SECOND.ZQ", "ALLJA.DBF"},
                                             {"EMPTY.ZQ", "ALLJA.TXT"},
                                             {"SECOND.ZQ", "ALLJA.TXT"}}));
    databases.push_back(append_runs("SJIS", {{"SJIS.ZQ", "SJIS.TXT"}}));
    databases.push_back(append_runs("EMPTY", {{"EMPTY.ZQ", "ALLJA.TXT"}}));

    // The sample log has 14 contacts, the second log 3, the Shift_JIS log 2.
    const std::vector<std::size_t> records = {14, 14 + 3 + 0 + 3, 2, 0};
    for (std::size_t i = 0; i < databases.size(); ++i) {
      EXPECT_EQ(databases[i].hamlog_lines.size(), records[i]) << databases[i].name;
    }
    ASSERT_EQ(databases[2].hamlog_lines.size(), 2u);
    EXPECT_EQ(databases[2].hamlog_lines[0].substr(51, 12),
              ja::tokyo_to.sjis + ja::shinjuku_ku.sjis);
  }

  struct run_input {
    std::string log;
    std::string area_table;
  };

  // Appends each station log in turn to database NAME.DBF (created by the first run; a run with
  // a dBASE area table goes through append-and-rewrite mode), and gathers the HAMLOG text lines
  // of the same inputs.
  database append_runs(const std::string& name, const std::vector<run_input>& runs) {
    database db{name, dir / (name + ".DBF"), {}};
    run_options options;
    options.env["TMP"] = dir.path();
    for (const run_input& r : runs) {
      std::vector<std::string> args = {r.log, r.area_table, name + ".DBF"};
      if (r.area_table.find(".DBF") != std::string::npos) args.push_back("NEW_" + name + ".TXT");
      const run_result appended = run_logxfer(dir.path(), args, options);
      EXPECT_EQ(appended.status, 0) << name << " " << r.log << ": " << appended.err;
      const run_result text = run_logxfer(dir.path(), {r.log, r.area_table}, options);
      EXPECT_EQ(text.status, 0) << r.log;
      for (const std::string& line : lines_of(text.out)) db.hamlog_lines.push_back(line);
    }
    return db;
  }

  // Compares what a reader saw with what the database must hold; transform turns an expected
  // field value into what this reader is known to make of it.
  static void expect_view(const database& db, const dbf_view& seen,
                          std::string (*transform)(const std::string&) = nullptr) {
    dbf_view expected = expected_view(db.hamlog_lines);
    if (transform != nullptr) {
      for (auto& record : expected.records) {
        for (std::string& value : record) value = transform(value);
      }
    }
    EXPECT_EQ(seen.count, expected.count) << db.name;
    EXPECT_EQ(seen.fields, expected.fields) << db.name;
    ASSERT_EQ(seen.records.size(), expected.records.size()) << db.name;
    for (std::size_t i = 0; i < expected.records.size(); ++i) {
      for (std::size_t f = 0; f < hamlog_layout.size(); ++f) {
        EXPECT_EQ(hex(seen.records[i][f]), hex(expected.records[i][f]))
            << db.name << " record " << i << " field " << hamlog_layout[f].name << ": '"
            << seen.records[i][f] << "' where '" << expected.records[i][f] << "' was written";
      }
    }
  }

  temp_dir dir;
  std::vector<database> databases;
};

// Reads the "count", "field" and "record" lines that the dump scripts print.
dbf_view parse_dump(const std::string& text, bool upper_case_names = false) {
  dbf_view v;
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("count ", 0) == 0) {
      v.count = std::stol(line.substr(6));
    } else if (line.rfind("field ", 0) == 0) {
      std::string field = line.substr(6);
      if (upper_case_names) {
        for (std::size_t i = 0; i < field.size() && field[i] != ' '; ++i) {
          field[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(field[i])));
        }
      }
      v.fields.push_back(field);
    } else if (line.rfind("record ", 0) == 0) {
      std::vector<std::string> record;
      std::string rest = line.substr(7);
      for (std::size_t bar; (bar = rest.find('|')) != std::string::npos; rest.erase(0, bar + 1)) {
        record.push_back(unhex(rest.substr(0, bar)));
      }
      record.push_back(unhex(rest));
      v.records.push_back(record);
    } else {
      ADD_FAILURE() << "unexpected line from a dump script: " << line;
    }
  }
  return v;
}

TEST_F(DbaseReaders, ShapelibSeesCountFieldsAndRawBytes) {
  LOGXFER_REQUIRE_READER(runs({"sh", "-c", "command -v dbfinfo && command -v dbfdump"}),
                         "shapelib's dbfinfo and dbfdump", "shapelib");
  const std::regex count_line(R"((\d+) Columns,\s+(\d+) Records in file)");
  const std::regex field_line(
      R"(Field \d+: Type=(.)/\w+, Title=`(\w+)', Width=(\d+), Decimals=(\d+))");
  for (const database& db : databases) {
    const interop::program_result info = run_program({"dbfinfo", db.path});
    ASSERT_EQ(info.status, 0) << info.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(info.out, m, count_line)) << info.out;
    EXPECT_EQ(m[1], "16") << db.name;

    // -h: the field descriptions; -m: one line per field; -r: values as stored.
    const interop::program_result dump = run_program({"dbfdump", "-h", "-m", "-r", db.path});
    ASSERT_EQ(dump.status, 0) << dump.err;
    dbf_view seen;
    seen.count = std::stol(m[2]);
    const std::vector<std::string> lines = lines_of(dump.out);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::smatch f;
      if (std::regex_match(lines[i], f, field_line)) {
        seen.fields.push_back(f[2].str() + " " + f[1].str() + " " + f[3].str() + " " + f[4].str());
      } else if (lines[i].rfind("Record: ", 0) == 0) {
        std::vector<std::string> record;
        for (const layout_field& column : hamlog_layout) {
          ASSERT_LT(++i, lines.size());
          const std::string prefix = column.name + ": ";
          ASSERT_EQ(lines[i].substr(0, prefix.size()), prefix) << db.name;
          record.push_back(lines[i].substr(prefix.size()));
        }
        seen.records.push_back(record);
      } else {
        EXPECT_EQ(lines[i], "") << db.name;
      }
    }
    expect_view(db, seen);
  }
}

TEST_F(DbaseReaders, PerlXbaseSeesCountFieldsAndRawBytes) {
  LOGXFER_REQUIRE_READER(runs({perl, "-MXBase", "-MDBI", "-MDBD::XBase", "-e", "1"}),
                         "Perl's XBase and DBD::XBase", "libdbd-xbase-perl");
  for (const database& db : databases) {
    const interop::program_result r = run_program({perl, script("xbase_dump.pl"), db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_view(db, parse_dump(r.out));
  }
}

TEST_F(DbaseReaders, PythonDbfreadSeesCountFieldsAndRawBytes) {
  LOGXFER_REQUIRE_READER(runs({python, "-c", "import dbfread"}), "Python's dbfread",
                         "python3-dbfread");
  for (const database& db : databases) {
    const interop::program_result r = run_program({python, script("dbfread_dump.py"), db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    expect_view(db, parse_dump(r.out));
  }
}

TEST_F(DbaseReaders, PythonDbfSeesCountFieldsAndRawBytes) {
  LOGXFER_REQUIRE_READER(runs({python, "-c", "import dbf"}), "Python's dbf", "python3-dbf");
  for (const database& db : databases) {
    const interop::program_result r = run_program({python, script("dbf_dump.py"), db.path});
    ASSERT_EQ(r.status, 0) << r.err;
    // dbf shows field names in lower case.
    expect_view(db, parse_dump(r.out, true));
  }
}

// GDAL hands out character values without their trailing blanks, and an all-blank one as null.
std::string as_gdal_shows(const std::string& value) {
  const std::size_t last = value.find_last_not_of(' ');
  return last == std::string::npos ? "(null)" : value.substr(0, last + 1);
}

TEST_F(DbaseReaders, GdalOgrinfoSeesCountFieldsAndBytes) {
  LOGXFER_REQUIRE_READER(runs({"ogrinfo", "--version"}), "GDAL's ogrinfo", "gdal-bin");
  const std::regex count_line(R"(Feature Count: (\d+))");
  const std::regex field_line(R"((\w+): String \((\d+)\.(\d+)\))");
  const std::regex value_line(R"(  (\w+) \(String\) = (.*))");
  for (const database& db : databases) {
    // ENCODING with no value: the bytes as stored, without recoding to UTF-8.
    const std::vector<std::string> base = {"ogrinfo", "-ro", "-al", "-oo", "ENCODING=", db.path};
    std::vector<std::string> summary_args = base;
    summary_args.push_back("-so");
    const interop::program_result summary = run_program(summary_args);
    ASSERT_EQ(summary.status, 0) << summary.err;
    dbf_view seen;
    for (const std::string& line : lines_of(summary.out)) {
      std::smatch m;
      if (std::regex_match(line, m, count_line)) seen.count = std::stol(m[1]);
      if (std::regex_match(line, m, field_line)) {
        seen.fields.push_back(m[1].str() + " C " + m[2].str() + " " + m[3].str());
      }
    }
    const interop::program_result features = run_program(base);
    ASSERT_EQ(features.status, 0) << features.err;
    for (const std::string& line : lines_of(features.out)) {
      std::smatch m;
      if (line.rfind("OGRFeature(", 0) == 0) seen.records.emplace_back();
      if (std::regex_match(line, m, value_line)) {
        ASSERT_FALSE(seen.records.empty()) << line;
        ASSERT_LT(seen.records.back().size(), hamlog_layout.size()) << line;
        EXPECT_EQ(m[1], hamlog_layout[seen.records.back().size()].name);
        seen.records.back().push_back(m[2]);
      }
    }
    expect_view(db, seen, as_gdal_shows);
  }
}

}  // namespace
}  // namespace logxfer::testing
