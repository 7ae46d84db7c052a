// SPDX-License-Identifier: MIT
// The long-callsign log of one run: opened at the first long call sign under the TMP of that
// moment, its lines written in batches of whole lines, closed after the record loop and before
// the database is finished.
#include "hamlog/long_call_log.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "console/console.h"
#include "database_bytes.h"
#include "error_capture.h"
#include "files.h"
#include "fixtures.h"
#include "host/dos_io.h"
#include "in_process_run.h"
#include "station_logs.h"
#include "temp_dir.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

// Sets TMP for the life of the object and puts back what it was.
class tmp_variable {
 public:
  explicit tmp_variable(const std::string& value) {
    if (const char* old = std::getenv("TMP")) old_ = old;
    set(value);
  }
  ~tmp_variable() {
    if (old_) {
      setenv("TMP", old_->c_str(), 1);
    } else {
      unsetenv("TMP");
    }
  }
  tmp_variable(const tmp_variable&) = delete;
  tmp_variable& operator=(const tmp_variable&) = delete;
  void set(const std::string& value) { setenv("TMP", value.c_str(), 1); }

 private:
  std::optional<std::string> old_;
};

// What a fatal error inside f reported, as "message|name"; "" when there was none.
std::string fatal_report(const std::function<void()>& f) {
  const std::optional<fatal_error> e = fatal_error_if_any(f);
  return e ? dos_message(*e) + "|" + e->name : "";
}

class LongCallLog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "first");
    std::filesystem::create_directory(dir / "second");
  }
  void TearDown() override { io_faults() = {}; }

  temp_dir dir;
  tmp_variable tmp{dir / "first"};
  const std::string first_log = dir / "first/LOGXFER.ERR";
  const std::string second_log = dir / "second/LOGXFER.ERR";
};

// Lines wait in the run until the batch is written, and a TMP that names another folder in the
// middle of the run changes nothing: the run's log is the one it opened.
TEST_F(LongCallLog, LinesWaitForTheBatchAndReachTheLogOpenedFirst) {
  long_call_log log;
  log_long_call(log, "JX1ABC/3");  // fits: the log is not opened
  EXPECT_FALSE(std::filesystem::exists(first_log));
  log_long_call(log, "JX1ABCD   ");
  EXPECT_EQ(read_file_if_there(first_log), "");
  flush_long_call_log(log);
  EXPECT_EQ(read_file_if_there(first_log), "JX1ABCD   \r\n");
  tmp.set(dir / "second");
  log_long_call(log, "JX2\nLONG");  // a line feed of the record's own goes out as CR LF
  EXPECT_EQ(read_file_if_there(first_log), "JX1ABCD   \r\n");
  close_long_call_log(log);
  EXPECT_EQ(read_file_if_there(first_log), "JX1ABCD   \r\nJX2\r\nLONG\r\n");
  EXPECT_FALSE(std::filesystem::exists(second_log));
}

// Only a blank or a slash in the seventh place makes a call-sign text fit CALLS; a text of six
// characters or fewer has none and is logged as well.
TEST_F(LongCallLog, ATextFitsOnlyWithABlankOrSlashInTheSeventhPlace) {
  {
    long_call_log log;
    for (const char* text :
         {"JA1ABC/3", "JA1ABC    ", "JA1ABC ", "JA1ABC", "JA1A", "", "JA1ABCD", "JA1ABC-3"}) {
      log_long_call(log, text);
    }
  }
  EXPECT_EQ(read_file_if_there(first_log), "JA1ABC\r\nJA1A\r\n\r\nJA1ABCD\r\nJA1ABC-3\r\n");
}

// A log that goes without a close (the unwinding after a fatal error) still writes its lines.
TEST_F(LongCallLog, ALogThatGoesWritesWhatItHolds) {
  {
    long_call_log log;
    log_long_call(log, "JX1ABCD");
  }
  EXPECT_EQ(read_file_if_there(first_log), "JX1ABCD\r\n");
}

// Ten thousand lines of 12 bytes go out in a few large writes, each of whole lines: the file
// never ends inside a line, also when the next write fails.
TEST_F(LongCallLog, EachWriteIsOneBatchOfWholeLines) {
  std::string all;
  for (int i = 0; i < 10000; ++i) all += numbered("JX%04dLONG", i) + "\r\n";
  long_call_log log;
  io_faults() = {};
  for (int i = 0; i < 10000; ++i) log_long_call(log, numbered("JX%04dLONG", i).c_str());
  // The open and one write of a full batch.
  EXPECT_EQ(io_faults().ops_seen, 2);
  const std::string first_batch = read_file_if_there(first_log);
  EXPECT_GT(first_batch.size(), 60000u);
  EXPECT_EQ(first_batch.size() % 12, 0u) << "a cut line";
  EXPECT_EQ(first_batch, all.substr(0, first_batch.size()));

  io_faults() = {.fail_at = 1};  // the write of the second batch, at the close
  EXPECT_EQ(fatal_report([&] { close_long_call_log(log); }), "Can't write |" + first_log);
  io_faults() = {};
  EXPECT_EQ(read_file_if_there(first_log), first_batch);
}

// The open, a batch's write and the close each fail through the fault seam with their own
// message and the log's path; the batches written before stay whole.
TEST_F(LongCallLog, EachFailureNamesTheLog) {
  struct {
    int fail_at;  // counted from the close, which writes the second batch and then closes
    const char* message;
    const char* left;
  } cases[] = {{1, "Can't write ", "JX1ABCD\r\n"},
               {2, "File close error ", "JX1ABCD\r\nJX2ABCD\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove(first_log);
    long_call_log log;
    io_faults() = {.fail_at = 1};
    EXPECT_EQ(fatal_report([&] { log_long_call(log, "JX1ABCD"); }), "Can't open |" + first_log);
    io_faults() = {};
    log_long_call(log, "JX1ABCD");
    flush_long_call_log(log);
    log_long_call(log, "JX2ABCD");
    io_faults() = {.fail_at = c.fail_at};
    EXPECT_EQ(fatal_report([&] { close_long_call_log(log); }), c.message + ("|" + first_log));
    io_faults() = {};
    EXPECT_EQ(read_file_if_there(first_log), c.left);
  }
}

// The stream behind the log (standard output in HAMLOG text mode) keeps what it took in before
// the batch's first line; when the batch cannot be written, nothing from there on reaches its
// file, since the lines it holds may be those of the lost call signs.
TEST_F(LongCallLog, AFailedBatchKeepsBackTheLinesBehindIt) {
  const std::string behind_path = dir / "behind";
  out_stream behind(true);
  ASSERT_TRUE(behind.file().open(behind_path, file_handle::mode::write_truncate));
  long_call_log log;
  log.lines_behind = &behind;
  behind.write("before\n");
  log_long_call(log, "JX1ABCD");
  behind.write("JX1ABC\n");
  log_long_call(log, "JX2ABCD");
  behind.write("JX2ABC\n");
  io_faults() = {.fail_at = 1};
  EXPECT_EQ(fatal_report([&] { flush_long_call_log(log); }), "Can't write |" + first_log);
  io_faults() = {};
  EXPECT_TRUE(behind.close());
  EXPECT_EQ(read_file_if_there(behind_path), "before\r\n");
  EXPECT_EQ(read_file_if_there(first_log), "");
}

// A whole append run whose last batch or close of the log fails: both come after the last
// record and before the database is finished, so the run fails and leaves the database as it
// found it (one it made is removed again). A failed batch leaves none of its lines; a failed
// close, every line.
TEST(LongCallLogInARun, AFailingBatchOrCloseComesAfterTheLastRecordAndBeforeTheDatabaseIsFinished) {
  temp_dir dir;
  tmp_variable tmp{dir.path()};
  const std::string log_path = dir / "LOG.ZQ";
  const std::string table_path = dir / "ALLJA.TXT";
  const std::string db_path = dir / "MOULOG.DBF";
  const std::string err_log = dir / "LOGXFER.ERR";
  std::string log;
  for (int i = 1; i <= 5; ++i) {
    fixtures::log_fields f = sample_contact();
    f.serial = static_cast<std::int16_t>(i);
    f.call_field = i % 2 ? "JX" + std::to_string(i) + "LONGCAL" : "JX" + std::to_string(i) + "ABC";
    log += fixtures::make_log_record(f);
  }
  const std::string lines = "JX1LONGCAL\r\nJX3LONGCAL\r\nJX5LONGCAL\r\n";
  replace_file(log_path, log);
  replace_file(table_path, two_areas::text());
  in_process_runner runner(dir.path());
  const std::vector<std::string> args = {log_path, table_path, db_path};

  // The database as an earlier run left it; the run under test appends to it, or makes it.
  std::filesystem::remove(err_log);
  ASSERT_EQ(runner.run(args).status, 0);
  const std::string earlier_db = read_file(db_path);
  struct {
    const char* message;
    std::string left;  // what LOGXFER.ERR holds after the failed run
  } cases[] = {{"Can't write ", ""}, {"File close error ", lines}};
  for (const auto& c : cases) {
    for (const bool existed : {true, false}) {
      SCOPED_TRACE(std::string(c.message) + (existed ? "an existing database" : "no database"));
      const auto set_up = [&] {
        std::filesystem::remove(err_log);
        std::filesystem::remove(db_path);
        if (existed) replace_file(db_path, earlier_db);
      };
      set_up();
      const in_process_result complete = runner.run(args);
      ASSERT_EQ(complete.status, 0) << complete.err;
      ASSERT_EQ(read_file_if_there(err_log), lines);
      bool met = false;
      for (long n = 1; n < complete.ops_seen && !met; ++n) {
        set_up();
        const in_process_result r = runner.run(args, {.fail_at = n});
        if (!r.err.ends_with(usage(c.message, err_log))) continue;
        met = true;
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(read_file_if_there(err_log), c.left);
        if (existed) {
          EXPECT_EQ(read_file(db_path), earlier_db) << "the database is not as it was found";
        } else {
          EXPECT_FALSE(file_exists(db_path)) << "the database this run made is left behind";
        }
        // The counter line of every record, and no end of it.
        const std::string counted = complete.err.substr(0, complete.err.rfind(counters(5, 5)));
        EXPECT_EQ(r.err, counted + counters(5, 5) + usage(c.message, err_log));
      }
      EXPECT_TRUE(met) << "no failing operation gave " << c.message;
    }
  }
}

}  // namespace
}  // namespace logxfer::testing
