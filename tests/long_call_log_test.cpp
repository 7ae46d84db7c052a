// The long-callsign log of one run: opened at the first long call sign under the TMP of that
// moment, each line in the file as soon as it is logged, closed after the record loop and before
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

// Each line is in the file as soon as it is logged, and a TMP that names another folder in the
// middle of the run changes nothing: the run's log is the one it opened.
TEST_F(LongCallLog, LinesReachTheLogOpenedFirstAsTheyAreLogged) {
  long_call_log log;
  log_long_call(log, "JX1ABC/3");  // fits: the log is not opened
  EXPECT_FALSE(std::filesystem::exists(first_log));
  log_long_call(log, "JX1ABCD   ");
  EXPECT_EQ(read_file_if_there(first_log), "JX1ABCD   \r\n");
  tmp.set(dir / "second");
  log_long_call(log, "JX2\nLONG");  // a line feed of the record's own goes out as CR LF
  EXPECT_EQ(read_file_if_there(first_log), "JX1ABCD   \r\nJX2\r\nLONG\r\n");
  close_long_call_log(log);
  EXPECT_EQ(read_file_if_there(first_log), "JX1ABCD   \r\nJX2\r\nLONG\r\n");
  EXPECT_FALSE(std::filesystem::exists(second_log));
}

TEST_F(LongCallLog, ANeverOpenedLogClosesWithoutAFile) {
  tmp.set(dir / "no/such");
  long_call_log log;
  log_long_call(log, "JX1ABC    ");
  EXPECT_EQ(fatal_report([&] { close_long_call_log(log); }), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

// The open, a line's write and the close each fail through the fault seam with their own
// message and the log's path; the lines written before stay whole.
TEST_F(LongCallLog, EachFailureNamesTheLog) {
  struct {
    int fail_at;  // counted from the start of the second call sign's line
    const char* message;
  } cases[] = {{1, "Can't write "}, {2, "File close error "}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    std::filesystem::remove(first_log);
    long_call_log log;
    io_faults() = {.fail_at = 1};
    EXPECT_EQ(fatal_report([&] { log_long_call(log, "JX1ABCD"); }), "Can't open |" + first_log);
    io_faults() = {};
    log_long_call(log, "JX1ABCD");
    io_faults() = {.fail_at = c.fail_at};
    EXPECT_EQ(fatal_report([&] {
                log_long_call(log, "JX2ABCD");
                close_long_call_log(log);
              }),
              c.message + ("|" + first_log));
    io_faults() = {};
    EXPECT_EQ(read_file_if_there(first_log),
              c.fail_at == 1 ? "JX1ABCD\r\n" : "JX1ABCD\r\nJX2ABCD\r\n");
  }
}

// A whole append run whose close of the log fails: the close comes after the last record, so
// every line is in the log, but the database is not finished: the run fails, and leaves the
// database as it found it (one it made is removed again).
TEST(LongCallLogInARun, AFailingCloseComesAfterTheLastRecordAndBeforeTheDatabaseIsFinished) {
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
  for (const bool existed : {true, false}) {
    SCOPED_TRACE(existed ? "an existing database" : "no database");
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
      if (!r.err.ends_with(usage("File close error ", err_log))) continue;
      met = true;
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(read_file_if_there(err_log), lines);
      if (existed) {
        EXPECT_EQ(read_file(db_path), earlier_db) << "the database is not as it was found";
      } else {
        EXPECT_FALSE(file_exists(db_path)) << "the database this run made is left behind";
      }
      // The counter line of every record, and no end of it.
      const std::string counted = complete.err.substr(0, complete.err.rfind(counters(5, 5)));
      EXPECT_EQ(r.err, counted + counters(5, 5) + usage("File close error ", err_log));
    }
    EXPECT_TRUE(met) << "no failing operation gave \"File close error \"";
  }
}

}  // namespace
}  // namespace logxfer::testing
