#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "hamlog_db.h"
#include "hamlog_db_fixture.h"

namespace logxfer::testing {
namespace {

// How an append run in a child process ended: completed, or "File write err" in one of its steps.
enum run_end : int { completed = 10, in_append, in_finish, in_close, other_failure };

// Appends records 100, 101, ... to the database with writes limited to limit bytes of file, the
// way a full disk stops them; returns how the run ended.
int append_with_file_size_limit(const std::string& db, int count, rlim_t limit) {
  file_handle quiet;
  if (!quiet.open("/dev/null", file_handle::mode::write_truncate)) return other_failure;
  std_err().attach(std::move(quiet));
  std::signal(SIGXFSZ, SIG_IGN);
  const rlimit rl{limit, limit};
  if (setrlimit(RLIMIT_FSIZE, &rl) != 0) return other_failure;

  int step = other_failure;
  try {
    auto opened = open_hamlog_db(db);
    step = in_append;
    for (int r = 100; r < 100 + count; ++r) append_hamlog_record(*opened, record_image(r));
    step = in_finish;
    finish_hamlog_db(*opened);
    step = in_close;
    close_hamlog_db(*opened);
    return completed;
  } catch (const fatal_error& e) {
    return e.message == "File write err" && e.name.empty() ? step : other_failure;
  } catch (...) {
    return other_failure;
  }
}

using DatabaseWriteFailure = hamlog_db_test;

// The disk fills while this run's records or its end-of-file mark are written: the run ends
// with "File write err", the header keeps its old count and date, and the records that reached
// the file lie behind the counted ones.
TEST_F(DatabaseWriteFailure, FullDiskLeavesTheHeaderAtItsOldCountAndDate) {
  const std::string old_file = make_db({.record_count = 2});
  const std::size_t records_end = 545 + 2 * 135;
  struct {
    const char* what;
    int appended;
    std::size_t limit;
    int ends;
  } cases[] = {
      // More records than the stream buffers, so the failure shows while records are written.
      {"a record write", 600, records_end + 100 * 135 + 7, in_append},
      // Room for every record but not for the mark behind them.
      {"the end-of-file mark", 3, records_end + 3 * 135, in_finish},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string db = path("MOULOG" + std::to_string(++run) + ".DBF");
    write_bytes(db, old_file);
    std_err().flush();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(append_with_file_size_limit(db, c.appended, c.limit));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), c.ends);

    std::string written;
    for (int r = 100; r < 100 + c.appended; ++r) written += record_text(r);
    const std::string file = read_bytes(db);
    EXPECT_EQ(file.substr(0, records_end), old_file.substr(0, records_end));
    EXPECT_EQ(file.substr(records_end), written.substr(0, c.limit - records_end));
  }
}

// Each file operation of finishing and closing a database is made to fail in turn. Every one
// must end the run with "File write err": a run whose header was not updated never reports
// success. The header changes only once the records and the mark are in the file, and its date
// and count change as one.
TEST_F(DatabaseWriteFailure, EveryFailingStepOfFinishingReportsFileWriteErr) {
  const std::string old_file = make_db({.record_count = 2});
  std::string written;
  for (int r = 100; r < 103; ++r) written += record_text(r);
  written += '\x1a';
  int steps = 0;
  for (long n = 1;; ++n) {
    const std::string db = path("MOULOG" + std::to_string(n) + ".DBF");
    write_bytes(db, old_file);
    auto opened = open_hamlog_db(db);
    for (int r = 100; r < 103; ++r) append_hamlog_record(*opened, record_image(r));
    io_faults() = {.fail_at = n};
    bool failed = false;
    try {
      finish_hamlog_db(*opened);
      close_hamlog_db(*opened);
    } catch (const fatal_error& e) {
      failed = true;
      EXPECT_EQ(e.message, "File write err") << "operation " << n;
      EXPECT_EQ(e.name, "") << "operation " << n;
    }
    opened.reset();
    const bool fault_met = io_faults().ops_seen >= n;
    io_faults() = {};
    if (!fault_met) break;
    ++steps;
    EXPECT_TRUE(failed) << "operation " << n << " failed and the run went on";
    const std::string file = read_bytes(db);
    if (n == 1) {
      EXPECT_EQ(file, old_file) << "the first write-out failed";
    }
    if (file.substr(1, 7) != old_file.substr(1, 7)) {
      EXPECT_EQ(file.substr(545 + 2 * 135), written) << "header changed first, operation " << n;
    }
    // Date and count change together or not at all: a new date over the old count would tell
    // a later reader that the failed run had updated the file.
    EXPECT_EQ(file.substr(1, 3) == old_file.substr(1, 3),
              file.substr(4, 4) == old_file.substr(4, 4))
        << "date and count parted, operation " << n;
  }
  // At least the mark, the positioning, the header update and the close.
  EXPECT_GE(steps, 4);
}

}  // namespace
}  // namespace logxfer::testing
