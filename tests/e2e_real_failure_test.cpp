// SPDX-License-Identifier: MIT
// Real failures of the host, without the fault seam: standard output or the error stream on a
// full device, a file size limit while the new area text file or the long-callsign log is
// written, a new area text file path that names a full device, files the user may not write, a
// TMP naming a missing directory. Each run is compared with a run of the same inputs that meets
// no failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_fields.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

using fixtures::make_station_log;

// Three contacts, the second with a call sign too long for HAMLOG's CALLS field.
const std::string station_log = make_station_log(
    {sample_contact(1, "JX1ABC"), sample_contact(2, "JX2LONGCAL"), sample_contact(3, "JX3GHI")});
const std::string long_call_line = "JX2LONGCAL\r\n";

// The long-callsign log's path as the program names it: the TMP value, the host's separator,
// the file name.
std::string long_call_log_in(const std::string& tmp) {
  return tmp + (windows_target() ? "\\" : "/") + "LOGXFER.ERR";
}

// What a run leaves behind besides its streams.
struct files {
  std::optional<std::string> db;
  std::optional<std::string> new_text;
  std::optional<std::string> long_calls;
};

files files_in(const temp_dir& dir) {
  files f;
  if (file_exists(dir / "MOULOG.DBF")) f.db = read_file(dir / "MOULOG.DBF");
  if (file_exists(dir / "NEW.TXT")) f.new_text = read_file(dir / "NEW.TXT");
  if (file_exists(dir / "LOGXFER.ERR")) f.long_calls = read_file(dir / "LOGXFER.ERR");
  return f;
}

class RealFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    lay_out(dir);
    options.env["TMP"] = dir.path();
  }

  void lay_out(const temp_dir& where) const {
    write_file(where / "LOG.ZQ", station_log);
    write_file(where / "ALLJA.TXT", two_areas::unordered_text());
    if (old_db) write_file(where / "MOULOG.DBF", *old_db);
  }

  // A database of two records from an earlier run.
  void start_from_a_database() {
    temp_dir earlier;
    write_file(earlier / "LOG.ZQ",
               make_station_log({sample_contact(1, "JX9OLD"), sample_contact(2, "JX9OLE")}));
    write_file(earlier / "ALLJA.TXT", two_areas::unordered_text());
    ASSERT_EQ(run_logxfer(earlier.path(), {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"}).status, 0);
    old_db = read_file(earlier / "MOULOG.DBF");
    write_file(dir / "MOULOG.DBF", *old_db);
  }

  // The same run on the same inputs in a directory of its own, meeting no failure.
  std::pair<run_result, files> reference(const std::vector<std::string>& args) const {
    temp_dir clean;
    lay_out(clean);
    run_options plain;
    plain.env["TMP"] = clean.path();
    run_result r = run_logxfer(clean.path(), args, plain);
    EXPECT_EQ(r.status, 0) << "the reference run failed";
    return {r, files_in(clean)};
  }

  // A run that failed leaves the database byte for byte as it found it.
  void expect_database_as_before() const {
    ASSERT_TRUE(old_db.has_value());
    EXPECT_TRUE(read_file(dir / "MOULOG.DBF") == *old_db) << "the database changed";
  }

  temp_dir dir;
  run_options options;
  std::optional<std::string> old_db;
};

const std::vector<std::string> hamlog_text = {"LOG.ZQ", "ALLJA.TXT"};
const std::vector<std::string> append = {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"};
const std::vector<std::string> append_rewrite = {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF", "NEW.TXT"};

// Only HAMLOG text mode writes to standard output; the append modes never notice that it is
// full.
TEST_F(RealFailure, FullStandardOutput) {
  options.stdout_path = "/dev/full";
  run_result text = run_logxfer(dir.path(), hamlog_text, options);
  auto [text_ref, text_files] = reference(hamlog_text);
  EXPECT_EQ(text.status, 1);
  // Standard output is written out at the end of the run, after the last long call sign.
  EXPECT_EQ(text.err, text_ref.err.substr(0, text_ref.err.size() - closing().size()) +
                          usage("Can't write ", "standard output"));
  EXPECT_EQ(files_in(dir).long_calls, text_files.long_calls);

  for (const auto& args : {append, append_rewrite}) {
    SCOPED_TRACE(args.size());
    std::filesystem::remove(dir / "MOULOG.DBF");
    std::filesystem::remove(dir / "LOGXFER.ERR");
    run_result r = run_logxfer(dir.path(), args, options);
    auto [ref, ref_files] = reference(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, ref.err);
    EXPECT_EQ(files_in(dir).db, ref_files.db);
    EXPECT_EQ(files_in(dir).new_text, ref_files.new_text);
  }
}

// The error stream is not looked at but for its last write: every output is complete, and the
// status is 255. A fatal error still gives status 1.
TEST_F(RealFailure, FullErrorStream) {
  options.stderr_path = "/dev/full";
  for (const auto& args : {hamlog_text, append, append_rewrite}) {
    SCOPED_TRACE(args.size());
    std::filesystem::remove(dir / "MOULOG.DBF");
    std::filesystem::remove(dir / "NEW.TXT");
    std::filesystem::remove(dir / "LOGXFER.ERR");
    run_result r = run_logxfer(dir.path(), args, options);
    auto [ref, ref_files] = reference(args);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, ref.out);
    const files left = files_in(dir);
    EXPECT_EQ(left.db, ref_files.db);
    EXPECT_EQ(left.new_text, ref_files.new_text);
    EXPECT_EQ(left.long_calls, ref_files.long_calls);
  }
  std::filesystem::remove(dir / "MOULOG.DBF");
  run_result missing_table = run_logxfer(dir.path(), {"LOG.ZQ", "NOPE.TXT", "MOULOG.DBF"}, options);
  EXPECT_EQ(missing_table.status, 1);
  EXPECT_FALSE(file_exists(dir / "MOULOG.DBF"));
}

// The new area text file meets the limit when its buffer is written out at the close: the run
// ends before the database is opened. A file the run made is removed again; one that was there
// before stays, emptied as the open empties it and holding what the write stored.
TEST_F(RealFailure, FileSizeLimitWhileTheNewAreaTextFileIsWritten) {
  options.file_size_limit = 20;
  auto [ref, ref_files] = reference(append_rewrite);
  ASSERT_TRUE(ref_files.new_text.has_value());
  const std::optional<std::string> made_by_the_run;
  const std::optional<std::string> there_before = "an older table that the user keeps\r\n";
  for (const auto& before : {made_by_the_run, there_before}) {
    SCOPED_TRACE(before ? "there before" : "made by the run");
    if (before) write_file(dir / "NEW.TXT", *before);
    run_result r = run_logxfer(dir.path(), append_rewrite, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, ref.err.substr(0, ref.err.find("\x1b[45m Create:")) +
                         usage("File write err", "NEW.TXT"));
    EXPECT_EQ(files_in(dir).new_text,
              before ? std::optional(ref_files.new_text->substr(0, 20)) : std::nullopt);
    EXPECT_FALSE(file_exists(dir / "MOULOG.DBF"));
    EXPECT_EQ(read_file(dir / "ALLJA.TXT"), two_areas::unordered_text());
  }
}

// A path that names a device fails the write and stays what it was, as does a symbolic link to
// the device: the run must not unlink a device node, whoever runs it. /dev/full's numbers make
// every write fail.
TEST_F(RealFailure, ADeviceOrALinkToOneStaysAfterAFailedWrite) {
  if (::mknod((dir / "FULL").c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) {
    GTEST_SKIP() << "mknod is not permitted here: " << std::strerror(errno);
  }
  std::filesystem::create_symlink("FULL", dir / "LINK");
  auto [ref, ref_files] = reference(append_rewrite);
  for (const std::string name : {"FULL", "LINK"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> args = append_rewrite;
    args[3] = name;
    run_result r = run_logxfer(dir.path(), args, options);
    EXPECT_EQ(r.status, 1);
    const std::string before_write = ref.err.substr(0, ref.err.find("\x1b[42m Write:"));
    EXPECT_EQ(r.err, before_write + status_line(status::write, name) + counters(1, 2) +
                         end_of_counters + usage("File write err", name));
    struct stat st;
    ASSERT_EQ(::stat((dir / "FULL").c_str(), &st), 0) << "the device node is gone";
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 7));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK"));
    EXPECT_EQ(std::filesystem::read_symlink(dir / "LINK"), "FULL");
    EXPECT_FALSE(file_exists(dir / "MOULOG.DBF"));
  }
}

// The long-callsign log meets the limit five bytes into its line. The write stores those five
// bytes before it fails: the file keeps its earlier lines whole and ends in the start of the
// call sign, without a line end; the run reports it. In the append modes the database is not
// finished.
TEST_F(RealFailure, FileSizeLimitWhileALongCallSignIsLogged) {
  start_from_a_database();
  // Earlier lines that make the log the largest file, so that only its write meets the limit.
  std::string earlier_lines;
  while (earlier_lines.size() < 4000) earlier_lines += "JX0EARLIER\r\n";
  for (const auto& args : {hamlog_text, append}) {
    SCOPED_TRACE(args.size());
    write_file(dir / "MOULOG.DBF", *old_db);
    write_file(dir / "LOGXFER.ERR", earlier_lines);
    options.file_size_limit = static_cast<long>(earlier_lines.size()) + 5;
    run_result r = run_logxfer(dir.path(), args, options);
    auto [ref, ref_files] = reference(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with(usage("Can't write ", long_call_log_in(dir.path())))) << r.err;
    EXPECT_EQ(read_file(dir / "LOGXFER.ERR"), earlier_lines + long_call_line.substr(0, 5));
    // The line of the first contact went out; nothing of the second or third.
    EXPECT_EQ(r.out, ref.out.substr(0, ref.out.size() / 3));
    expect_database_as_before();
  }
}

// Files the user may not write: the run stops at the first of them with "Can't open " and its
// path, and leaves the database as it was.
TEST_F(RealFailure, FilesTheUserMayNotWrite) {
  if (windows_target() && geteuid() == 0) {
    GTEST_SKIP() << "under Wine the program runs as root, whom permission bits do not stop";
  }
  start_from_a_database();
  namespace fs = std::filesystem;
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir / "MOULOG.DBF", fs::perms::owner_read | fs::perms::owner_write |
                                          fs::perms::group_read | fs::perms::group_write |
                                          fs::perms::others_read | fs::perms::others_write);
  const fs::perms read_only =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  options.unprivileged = true;
  struct {
    const char* file;
    std::vector<std::string> args;
    std::string name;
  } cases[] = {
      {"NEW.TXT", append_rewrite, "NEW.TXT"},
      {"LOGXFER.ERR", append, long_call_log_in(dir.path())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(dir / c.file, "kept\r\n");
    fs::permissions(dir / c.file, read_only);
    run_result r = run_logxfer(dir.path(), c.args, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with(usage("Can't open ", c.name))) << r.err;
    EXPECT_EQ(read_file(dir / c.file), "kept\r\n");
    expect_database_as_before();
    fs::remove(dir / c.file);
  }
}

// A TMP naming a missing directory stops an append at its first long call sign, after the
// record before it was converted: the database is as the run found it, or not there when the run
// was to create it; the next run with a good TMP appends as if the failed run had not been.
TEST_F(RealFailure, MissingTmpDirectoryInAppendMode) {
  const std::string missing = dir / "no/such";
  const std::string first_counter = counters(1, 1);
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "an existing database" : "a database the run creates");
    if (existing) {
      start_from_a_database();
    } else {
      old_db.reset();
      std::filesystem::remove(dir / "MOULOG.DBF");
    }
    options.env["TMP"] = missing;
    run_result r = run_logxfer(dir.path(), append, options);
    auto [ref, ref_files] = reference(append);
    EXPECT_EQ(r.status, 1);
    const std::size_t appending = ref.err.find(first_counter, ref.err.find("Append:"));
    EXPECT_EQ(r.err, ref.err.substr(0, appending + first_counter.size()) +
                         usage("Can't open ", long_call_log_in(missing)));
    if (existing) {
      expect_database_as_before();
    } else {
      EXPECT_FALSE(file_exists(dir / "MOULOG.DBF"));
    }

    options.env["TMP"] = dir.path();
    run_result again = run_logxfer(dir.path(), append, options);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(read_file(dir / "MOULOG.DBF"), *ref_files.db);
    std::filesystem::remove(dir / "LOGXFER.ERR");
  }
}

// The database meets the file size limit while records are written, more of them than one
// write holds, and while the end-of-file mark is: the run ends with "File write err" and the
// database is as the run found it. Nothing is left behind the counted records for a reader that
// reads to the mark.
TEST_F(RealFailure, FileSizeLimitWhileRecordsAreAppended) {
  start_from_a_database();
  const std::string long_log = make_station_log(
      700, [](std::size_t i) { return sample_contact(static_cast<int>(i) + 1, "JX1ABC"); });
  struct {
    const char* what;
    std::string log;
    std::size_t room;  // bytes the limit leaves behind the old counted records
  } cases[] = {
      {"a record write", long_log, 600 * hamlog_record_size + 11},
      {"the end-of-file mark", station_log, 3 * hamlog_record_size},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write_file(dir / "LOG.ZQ", c.log);
    write_file(dir / "MOULOG.DBF", *old_db);
    options.file_size_limit = static_cast<long>(old_db->size() - 1 + c.room);
    run_result r = run_logxfer(dir.path(), append, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.ends_with(usage("File write err", ""))) << r.err;
    expect_database_as_before();
  }
}

// A size limit met anywhere in an append, with SIGXFSZ at its default action as a shell leaves
// it: the write fails and the run ends with status 1 and a usage text, not by the signal; the
// database is as the run found it (a database it made is gone), and so are the log and the table.
// Sizes: inside the template, behind it, inside the new records.
TEST_F(RealFailure, FileSizeLimitAnywhereEndsTheRunThroughItsFailure) {
  std::optional<std::string> existing;
  {
    temp_dir earlier;
    write_file(earlier / "LOG.ZQ",
               make_station_log({sample_contact(1, "JX9OLD"), sample_contact(2, "JX9OLE")}));
    write_file(earlier / "ALLJA.TXT", two_areas::unordered_text());
    ASSERT_EQ(run_logxfer(earlier.path(), append, {}).status, 0);
    existing = read_file(earlier / "MOULOG.DBF");
  }
  for (const auto& args : {append, append_rewrite}) {
    for (const std::optional<std::string>& db : {std::optional<std::string>(), existing}) {
      const std::size_t found = db ? db->size() : 0;
      for (long limit : {30L, 300L, 600L, static_cast<long>(found + 200), 900L}) {
        SCOPED_TRACE(::testing::Message() << args.size() << " paths, " << (db ? "existing" : "new")
                                          << " database, limit " << limit);
        std::filesystem::remove(dir / "MOULOG.DBF");
        std::filesystem::remove(dir / "NEW.TXT");
        std::filesystem::remove(dir / "LOGXFER.ERR");
        if (db) write_file(dir / "MOULOG.DBF", *db);
        options.file_size_limit = limit;
        const run_result r = run_logxfer(dir.path(), args, options);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.ends_with(dos("\x1b[m\x1b[>5l\n\n"))) << r.err;
        EXPECT_EQ(files_in(dir).db, db);
        EXPECT_EQ(read_file(dir / "LOG.ZQ"), station_log);
        EXPECT_EQ(read_file(dir / "ALLJA.TXT"), two_areas::unordered_text());
      }
    }
  }
}

}  // namespace
}  // namespace logxfer::testing
