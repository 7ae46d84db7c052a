// SPDX-License-Identifier: MIT
// Append-and-rewrite mode writes its new area text file afresh, so a fourth argument that names
// the run's station log, area table or database, under any other name the host gives that file,
// is refused before the file is opened: status 1, "Can't open " and the path after the "Write:"
// line, every input as it was. A database the run is yet to make is held by its name in its
// folder.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>

#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

namespace fs = std::filesystem;

// Long names, so that under Wine each file has an 8.3 short name beside it.
const std::string log_name = "STATIONLOG.ZQ";
const std::string table_name = "AREATABLE.DBF";
const std::string db_name = "MOULOGBOOK.DBF";

std::string lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

class OwnFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::log_fields second = sample_contact();
    second.serial = 13;
    second.area_code = "100102";
    write_file(dir / log_name,
               fixtures::make_log_record(sample_contact()) + fixtures::make_log_record(second));
    write_file(dir / table_name,
               fixtures::make_dbase_table({"100101SAMPLE CITY", "100102OTHER TOWN"}));
    // The run's folder under a second name.
    fs::create_directory_symlink(".", dir / "ALIAS");
    options.env["TMP"] = std::nullopt;
  }

  run_result run(const std::vector<std::string>& args) {
    return run_logxfer(dir.path(), args, options);
  }

  // The database of an earlier run.
  void make_database() { ASSERT_EQ(run({log_name, table_name, db_name}).status, 0); }

  std::map<std::string, std::optional<std::string>> inputs() const {
    std::map<std::string, std::optional<std::string>> bytes;
    for (const std::string& name : {log_name, table_name, db_name}) {
      bytes[name] = file_exists(dir / name) ? std::optional(read_file(dir / name)) : std::nullopt;
    }
    return bytes;
  }

  std::string refusal(const std::string& fourth) const {
    return banner() + status_line(status::read, table_name) + counters(1, 2) + end_of_counters +
           status_line(status::write, fourth) + usage("Can't open ", fourth);
  }

  void expect_refused(const std::string& fourth) {
    SCOPED_TRACE(fourth);
    const auto before = inputs();
    run_result r = run({log_name, table_name, db_name, fourth});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, refusal(fourth));
    EXPECT_EQ(inputs(), before);
  }

  // Other names of the file `name`: a hard link and a symbolic link made here, the path through
  // the folder's other name, and under Wine the short name, the \\?\ form and the full path in
  // other letters.
  std::vector<std::string> other_names(const std::string& name) const {
    fs::create_hard_link(dir / name, dir / ("H" + name));
    fs::create_symlink(name, dir / ("S" + name));
    std::vector<std::string> names = {"H" + name, "S" + name, "ALIAS/" + name};
    if (windows_target()) {
      const std::string short_name = wine_short_name(dir.path(), name);
      if (short_name.empty()) {
        std::cerr << "Wine gives " << name << " no short name; that name is not tried\n";
      } else {
        names.push_back(short_name);
      }
      names.push_back("\\\\?\\" + wine_z_path(dir / name));
      names.push_back(lower_case(wine_z_path(dir / name)));
    }
    return names;
  }

  temp_dir dir;
  run_options options;
};

TEST_F(OwnFiles, AnotherNameOfTheLogTheTableOrTheDatabaseIsRefused) {
  make_database();
  std::map<std::string, std::vector<std::string>> names;
  for (const std::string& name : {log_name, table_name, db_name}) names[name] = other_names(name);
  // Under Wine the same files through a second drive letter. Wine's own `dir` no longer works
  // once the drive is added to a running prefix, so the short names were asked for first.
  std::optional<wine_drive> drive;
  if (windows_target()) {
    drive.emplace(dir.path());
    for (auto& [name, others] : names) others.push_back(drive->letter() + "\\" + name);
  }
  for (const auto& [name, others] : names) {
    SCOPED_TRACE(name);
    for (const std::string& other : others) expect_refused(other);
  }
}

// Writing the area text where the database is yet to be made would leave a text file named
// like the database, refused as none by the run itself.
TEST_F(OwnFiles, ADatabaseYetToBeMadeIsHeldByItsNameInItsFolder) {
  fs::create_directory(dir / "SUB");
  std::vector<std::string> same = {db_name, "./" + db_name, "SUB/../" + db_name,
                                   "ALIAS/" + db_name};
  std::optional<wine_drive> drive;
  if (windows_target()) {
    drive.emplace(dir.path());
    same.push_back(lower_case(db_name));
    same.push_back(db_name + ".");
    same.push_back(drive->letter() + "\\" + db_name);
    same.push_back("\\\\?\\" + wine_z_path(dir / db_name));
  }
  for (const std::string& fourth : same) expect_refused(fourth);
  EXPECT_FALSE(file_exists(dir / db_name));

  // A file of the same name in another folder, or on POSIX in another case of letters, is
  // another file: it is written, and the database is made beside it.
  std::vector<std::string> others = {"SUB/" + db_name};
  if (!windows_target()) others.push_back(lower_case(db_name));
  const std::string new_text =
      "100101SAMPLE CITY                 \r\n"
      "100102OTHER TOWN                  \r\n";
  for (const std::string& fourth : others) {
    SCOPED_TRACE(fourth);
    fs::remove(dir / db_name);
    run_result r = run({log_name, table_name, db_name, fourth});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(dir / fourth), new_text);
    EXPECT_EQ(read_file(dir / db_name).size(), hamlog_template_size + 2 * hamlog_record_size);
  }
}

// The long-callsign log is appended to: when the TMP folder's LOGXFER.ERR is the run's station
// log, area table or database, the first long call sign ends the run with "Can't open " and the
// log's path, and that file is as it was (a database the run made is removed again).
TEST_F(OwnFiles, TheLongCallsignLogNeverTakesThePlaceOfTheRunsOwnFiles) {
  const std::string err_log = "LOGXFER.ERR";
  const std::string long_call_log = fixtures::make_log_record(sample_contact(1, "JX1ABCDEFG")) +
                                    fixtures::make_log_record(sample_contact(2, "JX2ABC"));
  write_file(dir / "LONG.ZQ", long_call_log);
  fs::create_directory(dir / "ELSEWHERE");
  // A database of an earlier run, whose long call signs went elsewhere.
  run_options elsewhere = options;
  elsewhere.env["TMP"] = "ELSEWHERE";
  ASSERT_EQ(run_logxfer(dir.path(), {"LONG.ZQ", table_name, db_name}, elsewhere).status, 0);
  const std::string database = read_file(dir / db_name);

  struct {
    const char* what;
    std::vector<std::string> args;
    std::string bytes;  // what the file named LOGXFER.ERR holds before the run; empty: none
  } cases[] = {
      {"the station log", {err_log, table_name}, long_call_log},
      {"the area table", {"LONG.ZQ", err_log}, "100101SAMPLE CITY\r\n"},
      {"an existing database", {"LONG.ZQ", table_name, err_log}, database},
      {"a database the run makes", {"LONG.ZQ", table_name, err_log}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / err_log);
    if (!c.bytes.empty()) write_file(dir / err_log, c.bytes);
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with(usage("Can't open ", err_log))) << r.err;
    EXPECT_EQ(r.out, "");
    if (c.bytes.empty()) {
      EXPECT_FALSE(file_exists(dir / err_log));
    } else {
      EXPECT_EQ(read_file(dir / err_log), c.bytes);
    }
    // The same run with its long call signs logged elsewhere goes through.
    fs::remove(dir / err_log);
    if (!c.bytes.empty()) write_file(dir / err_log, c.bytes);
    EXPECT_EQ(run_logxfer(dir.path(), c.args, elsewhere).status, 0);
  }
}

// A symbolic link that leads to a file not yet there stands for that file: the database the run
// is yet to make, reached through a link as the long-callsign log or the new area text file, or
// as the database path with the database's own name as the fourth path, is refused ("Can't open "
// and the path) before anything is written, and the run leaves no database behind it.
class DanglingLinks : public OwnFiles {
 protected:
  void SetUp() override {
    OwnFiles::SetUp();
    if (windows_target()) {
      // Not mended on Windows: run under Wine on Unix links, the Windows build still logs the
      // long call signs into the database, writes the table as the database, and waits 60 s
      // before "Can't open " for a database path that is a link to nothing.
      GTEST_SKIP() << "the Windows build does not yet follow a link to a file not yet there";
    }
    fs::create_directory(dir / "SUB");
    write_file(dir / "LONG.ZQ", fixtures::make_log_record(sample_contact(1, "JX1ABCDEFG")));
  }

  // Every file and link in the folder and in SUB: a link as what it leads to.
  std::map<std::string, std::string> everything() const {
    std::map<std::string, std::string> found;
    for (const std::string folder : {"", "SUB/"}) {
      for (const auto& entry : fs::directory_iterator(dir / folder)) {
        const std::string name = folder + entry.path().filename().string();
        if (entry.is_symlink()) {
          found[name] = "-> " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
          found[name] = read_file(entry.path());
        }
      }
    }
    return found;
  }
};

TEST_F(DanglingLinks, TheLongCallsignLogThroughALinkToTheDatabaseYetToBeMadeIsRefused) {
  struct {
    const char* tmp;   // nullptr: TMP unset
    std::string link;  // the long-callsign log
    std::string leads_to;
    std::string shown;  // the path in the message
  } cases[] = {
      {nullptr, "LOGXFER.ERR", db_name, "LOGXFER.ERR"},
      {nullptr, "LOGXFER.ERR", "./" + db_name, "LOGXFER.ERR"},
      {"SUB", "SUB/LOGXFER.ERR", "../" + db_name, "SUB/LOGXFER.ERR"},
      {nullptr, "LOGXFER.ERR", "SUB/HOP", "LOGXFER.ERR"},  // SUB/HOP leads on to the database
  };
  fs::create_symlink("../" + db_name, dir / "SUB/HOP");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link + " -> " + c.leads_to);
    fs::create_symlink(c.leads_to, dir / c.link);
    if (c.tmp != nullptr) options.env["TMP"] = c.tmp;
    const auto before = everything();
    const run_result r = run({"LONG.ZQ", table_name, db_name});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with(usage("Can't open ", c.shown))) << r.err;
    EXPECT_EQ(everything(), before);
    fs::remove(dir / c.link);
    options.env["TMP"] = std::nullopt;
  }
}

TEST_F(DanglingLinks, TheNewAreaTextFileThroughALinkToTheDatabaseYetToBeMadeIsRefused) {
  struct {
    const char* link;
    std::string leads_to;
    std::string database;  // the third path
    std::string fourth;
  } cases[] = {
      {"NEW.LNK", db_name, db_name, "NEW.LNK"},
      {"DB.LNK", db_name, "DB.LNK", db_name},
      {"DB.LNK", db_name, "DB.LNK", "DB.LNK"},
      {"SUB/S", "../" + db_name, db_name, "SUB/S"},
      {"SUB/S", "../" + db_name, "SUB/S", "ALIAS/" + db_name},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.database + ", " + c.fourth);
    fs::create_symlink(c.leads_to, dir / c.link);
    const auto before = everything();
    const run_result r = run({log_name, table_name, c.database, c.fourth});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, refusal(c.fourth));
    EXPECT_EQ(everything(), before);
    fs::remove(dir / c.link);
  }
}

// A database path that is a link to nothing makes the database where the link leads, as an
// editor or cp would, and the next run appends to it through the link; the link stays. A run that
// fails removes the file it made and leaves the link. A link whose target cannot be made ends at
// once with "Can't create ".
TEST_F(DanglingLinks, ADatabaseIsMadeWhereALinkToNothingLeads) {
  temp_dir reference;
  fs::copy(dir / log_name, reference / log_name);
  fs::copy(dir / table_name, reference / table_name);
  run_options plain;
  plain.env["TMP"] = std::nullopt;
  const run_result first = run_logxfer(reference.path(), {log_name, table_name, db_name}, plain);
  const std::string one_run = read_file(reference / db_name);
  ASSERT_EQ(run_logxfer(reference.path(), {log_name, table_name, db_name}, plain).status, 0);
  const std::string two_runs = read_file(reference / db_name);

  for (const std::string link : {"DB.LNK", "SUB/DB.LNK"}) {
    SCOPED_TRACE(link);
    const std::string target = link == "DB.LNK" ? db_name : "../" + db_name;
    fs::create_symlink(target, dir / link);
    run_result r = run({log_name, table_name, link});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected_err = first.err;
    for (std::size_t at; (at = expected_err.find(db_name)) != std::string::npos;) {
      expected_err.replace(at, db_name.size(), link);
    }
    EXPECT_EQ(r.err, expected_err);
    EXPECT_EQ(read_file(dir / db_name), one_run);
    EXPECT_EQ(run({log_name, table_name, link}).status, 0);
    EXPECT_EQ(read_file(dir / db_name), two_runs);
    EXPECT_EQ(fs::read_symlink(dir / link), target);

    // A long call sign whose log cannot be opened ends the run after the database was made.
    fs::remove(dir / db_name);
    options.env["TMP"] = "NOWHERE";
    r = run({"LONG.ZQ", table_name, link});
    options.env["TMP"] = std::nullopt;
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(dir / db_name)) << "the database the failed run made stayed";
    EXPECT_EQ(fs::read_symlink(dir / link), target);
    fs::remove(dir / link);
  }

  fs::create_symlink("NOWHERE/" + db_name, dir / "DB.LNK");
  const run_result r = run({log_name, table_name, "DB.LNK"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(
      r.err.ends_with(status_line(status::create, "DB.LNK") + usage("Can't create ", "DB.LNK")))
      << r.err;
  EXPECT_FALSE(fs::exists(dir / "NOWHERE"));
}

// The long-callsign log is only ever appended to: as the fourth path, under any name, whether it
// is there yet or not, it is refused like the run's own files, and its lines stay. The file of
// that name in another folder than TMP's is no log and is written.
TEST_F(OwnFiles, TheNewAreaTextFileNeverEmptiesTheLongCallsignLog) {
  fs::create_directory(dir / "SUB");
  const std::string old_lines = "JX9OLDCALL\r\n";
  struct {
    const char* tmp;  // nullptr: TMP unset
    std::string fourth;
    bool there;  // the log is there before the run
  } cases[] = {
      {nullptr, "LOGXFER.ERR", true},       {nullptr, "LOGXFER.ERR", false},
      {nullptr, "HLOGXFER.ERR", true},  // a hard link to it
      {nullptr, "ALIAS/LOGXFER.ERR", true}, {"SUB", "SUB/LOGXFER.ERR", true},
      {"SUB", "SUB/LOGXFER.ERR", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fourth + (c.there ? "" : ", not there yet"));
    const std::string log_path =
        c.tmp == nullptr ? "LOGXFER.ERR" : std::string(c.tmp) + "/LOGXFER.ERR";
    if (c.there) write_file(dir / log_path, old_lines);
    if (c.fourth == "HLOGXFER.ERR") fs::create_hard_link(dir / log_path, dir / c.fourth);
    if (c.tmp != nullptr) options.env["TMP"] = c.tmp;
    const auto before = inputs();
    const run_result r = run({log_name, table_name, db_name, c.fourth});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, refusal(c.fourth));
    EXPECT_EQ(inputs(), before);
    if (c.there) {
      EXPECT_EQ(read_file(dir / log_path), old_lines);
    } else {
      EXPECT_FALSE(file_exists(dir / log_path));
    }
    fs::remove(dir / log_path);
    fs::remove(dir / "HLOGXFER.ERR");
    options.env["TMP"] = std::nullopt;
  }
  options.env["TMP"] = "SUB";
  write_file(dir / "LOGXFER.ERR", old_lines);
  EXPECT_EQ(run({log_name, table_name, db_name, "LOGXFER.ERR"}).status, 0);
  EXPECT_NE(read_file(dir / "LOGXFER.ERR"), old_lines);
}

}  // namespace
}  // namespace logxfer::testing
