// SPDX-License-Identifier: MIT
// Files in a folder and under names of Japanese characters: every mode runs as it runs with
// ASCII names, byte for byte, and the error stream shows each path as the system's code page
// spells it. Natively a path is its own bytes (UTF-8 here). Under Wine the program runs with the
// code page of a Japanese Windows, 932 (Shift JIS), whose bytes the old program showed, and with
// that of a western one, 1252, which spells no Japanese character and shows "?" for each.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

namespace fs = std::filesystem;
using fixtures::log_fields;
using fixtures::make_log_record;

// A name as it lies on the disk and goes on the command line (UTF-8), and as code pages 932 and
// 1252 spell it.
struct spelled {
  std::string utf8;
  std::string cp932;
  std::string cp1252;
};

spelled operator+(const spelled& a, const spelled& b) {
  return {a.utf8 + b.utf8, a.cp932 + b.cp932, a.cp1252 + b.cp1252};
}

spelled ascii(const std::string& text) { return {text, text, text}; }

// The bytes the error stream shows for the name.
std::string shown(const spelled& name, code_page page) {
  if (!windows_target()) return name.utf8;
  return page == code_page::shift_jis_932 ? name.cp932 : name.cp1252;
}

std::vector<code_page> code_pages() {
  // Natively there is no code page: one run says all.
  if (!windows_target()) return {code_page::shift_jis_932};
  return {code_page::shift_jis_932, code_page::western_1252};
}

const char* page_name(code_page page) {
  return page == code_page::shift_jis_932 ? "code page 932" : "code page 1252";
}

const spelled separator = ascii(windows_target() ? "\\" : "/");

// The files of a run: all in one folder, the long-callsign log in a folder of its own.
struct run_files {
  spelled folder, log, text_table, dbase_table, database, new_text, tmp;
};

const run_files ascii_files = {ascii("LOGBOOK"),  ascii("QSO.ZQ"),     ascii("AREA.TXT"),
                               ascii("AREA.DBF"), ascii("MOULOG.DBF"), ascii("NEWAREA.TXT"),
                               ascii("TEMP")};

// The bytes of code page 932 written out; 表 (0x95 0x5C) ends in the byte of a backslash.
const run_files japanese_files = {
    {"交信記録", "\x8c\xf0\x90\x4d\x8b\x4c\x98\x5e", "????"},
    {"交信.ZQ", "\x8c\xf0\x90\x4d.ZQ", "??.ZQ"},
    {"地域表.TXT", "\x92\x6e\x88\xe6\x95\x5c.TXT", "???.TXT"},
    {"地域表.DBF", "\x92\x6e\x88\xe6\x95\x5c.DBF", "???.DBF"},
    {"ハムログ.DBF", "\x83\x6e\x83\x80\x83\x8d\x83\x4f.DBF", "????.DBF"},
    {"新地域表.TXT", "\x90\x56\x92\x6e\x88\xe6\x95\x5c.TXT", "????.TXT"},
    {"一時", "\x88\xea\x8e\x9e", "??"},
};

const std::string station_log = make_log_record(contact(1, "JX1ABC", "100102")) +
                                make_log_record(contact(2, "JX2DEFG", "100101")) +
                                make_log_record(contact(3, "JX3GHI", "999999"));

// What the four runs of convert_in_every_mode leave behind.
struct conversion {
  std::vector<run_result> runs;
  std::string database, new_text, long_calls;
};

// Listing, HAMLOG text, append (creating the database) and append-and-rewrite (from the dBASE
// table), one after the other in a fresh directory.
conversion convert_in_every_mode(const run_files& f, code_page page) {
  temp_dir dir;
  const std::string folder = dir / f.folder.utf8;
  fs::create_directory(folder);
  fs::create_directory(dir / f.tmp.utf8);
  write_file(folder + "/" + f.log.utf8, station_log);
  write_file(folder + "/" + f.text_table.utf8, two_areas::text());
  write_file(folder + "/" + f.dbase_table.utf8, two_areas::dbase());

  run_options options;
  options.env["TMP"] = f.tmp.utf8;
  use_code_page(options, page);
  const auto in_folder = [&](const spelled& name) { return (f.folder + separator + name).utf8; };
  const std::string log = in_folder(f.log), text = in_folder(f.text_table),
                    dbase = in_folder(f.dbase_table), db = in_folder(f.database),
                    new_text = in_folder(f.new_text);
  conversion c;
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {log}, {log, text}, {log, text, db}, {log, dbase, db, new_text}}) {
    c.runs.push_back(run_logxfer(dir.path(), args, options));
  }
  c.database = read_file(folder + "/" + f.database.utf8);
  c.database.replace(1, 3, "DAY");  // the date of the last update: the day of the run
  c.new_text = read_file(folder + "/" + f.new_text.utf8);
  c.long_calls = read_file(dir / f.tmp.utf8 + "/LOGXFER.ERR");
  return c;
}

// The error streams of the four runs, each path shown as the code page spells it.
std::vector<std::string> error_streams(const run_files& f, code_page page) {
  const auto path = [&](const spelled& name) { return shown(f.folder + separator + name, page); };
  const std::string text = path(f.text_table), db = path(f.database);
  return {
      banner() + closing(),
      banner() + table_lines(text, 2) + closing(),
      banner() + table_lines(text, 2) + status_line(status::create, db) + append_lines(db, 3) +
          closing(),
      banner() + dbase_table_lines(path(f.dbase_table), 2) +
          status_line(status::write, path(f.new_text)) + counters(1, 2) + end_of_counters +
          append_lines(db, 3) + closing(),
  };
}

TEST(JapaneseNames, EveryModeRunsAsWithAsciiNames) {
  const conversion reference = convert_in_every_mode(ascii_files, code_page::western_1252);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(reference.runs[i].status, 0) << i;
    EXPECT_EQ(reference.runs[i].err, error_streams(ascii_files, code_page::western_1252)[i]) << i;
  }
  EXPECT_EQ(reference.database.size(), hamlog_template_size + 6 * hamlog_record_size);
  EXPECT_EQ(reference.new_text, two_areas::padded_text());
  EXPECT_EQ(reference.long_calls, "JX2DEFG   \r\nJX2DEFG   \r\nJX2DEFG   \r\n");

  for (code_page page : code_pages()) {
    SCOPED_TRACE(page_name(page));
    const conversion japanese = convert_in_every_mode(japanese_files, page);
    const std::vector<std::string> errors = error_streams(japanese_files, page);
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(japanese.runs[i].status, 0);
      EXPECT_EQ(japanese.runs[i].out, reference.runs[i].out);
      EXPECT_EQ(japanese.runs[i].err, errors[i]);
    }
    EXPECT_EQ(japanese.database, reference.database);
    EXPECT_EQ(japanese.new_text, reference.new_text);
    EXPECT_EQ(japanese.long_calls, reference.long_calls);
  }
}

// Names that one code page or the other cannot spell show "?" for each such character.
TEST(JapaneseNames, TheUsageTextShowsAPathInTheCodePage) {
  const std::vector<spelled> missing_logs = {
      {"無い.ZQ", "\x96\xb3\x82\xa2.ZQ", "??.ZQ"},
      {"表.ZQ", "\x95\x5c.ZQ", "?.ZQ"},
      {"Журнал.ZQ", "\x84\x47\x84\x85\x84\x82\x84\x7e\x84\x70\x84\x7c.ZQ", "??????.ZQ"},
      {"café.ZQ", "caf?.ZQ", "caf\xe9.ZQ"},
      {"한.ZQ", "?.ZQ", "?.ZQ"},
  };
  temp_dir dir;
  fs::create_directory(dir / japanese_files.folder.utf8);
  for (code_page page : code_pages()) {
    run_options options;
    use_code_page(options, page);
    for (const spelled& name : missing_logs) {
      SCOPED_TRACE(std::string(page_name(page)) + ", " + name.utf8);
      const spelled path = japanese_files.folder + separator + name;
      run_result r = run_logxfer(dir.path(), {path.utf8}, options);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, banner() + usage("Can't open input file => ", shown(path, page)));
    }
  }
}

TEST(JapaneseNames, AMissingTmpFolderIsNamedInTheCodePage) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", station_log);
  write_file(dir / "AREA.TXT", two_areas::text());
  const spelled missing = {"無い", "\x96\xb3\x82\xa2", "??"};
  for (code_page page : code_pages()) {
    SCOPED_TRACE(page_name(page));
    run_options options;
    options.env["TMP"] = missing.utf8;
    use_code_page(options, page);
    run_result r = run_logxfer(dir.path(), {"LOG.ZQ", "AREA.TXT"}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, banner() + table_lines("AREA.TXT", 2) +
                         usage("Can't open ", shown(missing + separator, page) + "LOGXFER.ERR"));
  }
}

// Shift JIS spells 表 with the byte of a backslash last; the folder still gets its separator, and
// the long-callsign log lies inside it, not beside it under a joined name.
TEST(JapaneseNames, ATmpFolderEndingInABackslashByteGetsItsSeparator) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", station_log);
  write_file(dir / "AREA.TXT", two_areas::text());
  fs::create_directory(dir / "記録表");
  for (code_page page : code_pages()) {
    SCOPED_TRACE(page_name(page));
    run_options options;
    options.env["TMP"] = "記録表";
    use_code_page(options, page);
    run_result r = run_logxfer(dir.path(), {"LOG.ZQ", "AREA.TXT"}, options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir / "記録表/LOGXFER.ERR"), "JX2DEFG   \r\n");
    fs::remove(dir / "記録表/LOGXFER.ERR");
  }
}

// The area table's form follows the third byte from the end of its name as the old program saw
// it, in Shift JIS on a Japanese system: 電話 is 0x93 0x64 0x98 0x62, and 0x64 is a d.
TEST(JapaneseNames, TheTableFormFollowsTheShiftJisBytesOfItsName) {
  if (!windows_target()) GTEST_SKIP() << "a name has a Shift JIS spelling only on Windows";
  temp_dir dir;
  write_file(dir / "LOG.ZQ", make_log_record(contact(1, "JX1ABC", "100101")));
  write_file(dir / "地域電話", two_areas::dbase());
  run_options options;
  options.env["TMP"] = std::nullopt;
  use_code_page(options, code_page::shift_jis_932);
  run_result r = run_logxfer(dir.path(), {"LOG.ZQ", "地域電話"}, options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, banner() + dbase_table_lines("\x92\x6e\x88\xe6\x93\x64\x98\x62", 2) + closing());
  // QTH, from the 52nd character of the line.
  EXPECT_EQ(r.out.substr(51, 28), "SAMPLE CITY                 ");
}

}  // namespace
}  // namespace logxfer::testing
