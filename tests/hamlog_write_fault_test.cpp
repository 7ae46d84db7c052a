// SPDX-License-Identifier: MIT
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <vector>

#include "hamlog/hamlog_db.h"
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
    const std::optional<fatal_error> e = fatal_error_if_any([&] {
      auto opened = open_hamlog_db(db);
      step = in_append;
      for (int r = 100; r < 100 + count; ++r) append_hamlog_record(*opened, record_image(r));
      step = in_finish;
      finish_hamlog_db(*opened);
      step = in_close;
      close_hamlog_db(*opened);
      step = completed;
    });
    if (!e) return step;
    return dos_message(*e) == "File write err" && e->name.empty() ? step : other_failure;
  } catch (...) {
    return other_failure;
  }
}

using DatabaseWriteFailure = hamlog_db_test;

// The disk fills while this run's records or its end-of-file mark are written: the run ends
// with "File write err" and the file is byte for byte as the run found it, whatever lay behind
// the counted records: the old mark, or what an interrupted run left there, here also more of it
// than one block of records covers.
TEST_F(DatabaseWriteFailure, FullDiskLeavesTheFileAsItWasFound) {
  // The old mark, then records that an interrupted run left behind it.
  std::string leftover = "\x1a";
  while (leftover.size() < 100000) leftover += record_text(900 + static_cast<int>(leftover.size()));
  const std::size_t records_end = hamlog_header_length + 2 * hamlog_record_size;
  struct {
    const char* what;
    std::string tail;
    int appended;
    std::size_t limit;
    int ends;
  } cases[] = {
      // More records than one write holds, so the failure shows while records are written.
      {"a record write", "\x1a", 600, records_end + 100 * hamlog_record_size + 7, in_append},
      // Room for every record but not for the mark behind them.
      {"the end-of-file mark", "\x1a", 3, records_end + 3 * hamlog_record_size, in_finish},
      {"records over a shorter leftover", leftover.substr(0, 1001), 600,
       records_end + 300 * hamlog_record_size, in_append},
      {"records over a leftover longer than a write", leftover, 1600,
       records_end + 1000 * hamlog_record_size, in_append},
      {"no end-of-file mark", "", 3, records_end + 2 * hamlog_record_size, in_finish},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string old_file = make_db({.record_count = 2, .tail = c.tail});
    const std::string db = path("MOULOG" + std::to_string(++run) + ".DBF");
    write_file(db, old_file);
    std_err().flush();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(append_with_file_size_limit(db, c.appended, c.limit));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), c.ends);
    EXPECT_TRUE(read_file(db) == old_file) << "the file changed";
  }
}

// Each file operation of finishing and closing a database is made to fail in turn. Every one
// must end the run with "File write err": a run whose header was not updated never reports
// success. The file is then as it was found; only a failing close, when the header is already
// written and nothing can be undone, leaves it finished.
TEST_F(DatabaseWriteFailure, EveryFailingStepOfFinishingReportsFileWriteErr) {
  const std::string old_file = make_db({.record_count = 2});
  std::string finished = old_file.substr(0, hamlog_header_length + 2 * hamlog_record_size);
  for (int r = 100; r < 103; ++r) finished += record_text(r);
  finished += '\x1a';
  finished.replace(4, 4, count_bytes(5));
  std::vector<long> changed;
  long last = 0;
  for (long n = 1;; ++n) {
    const std::string db = path("MOULOG" + std::to_string(n) + ".DBF");
    write_file(db, old_file);
    auto opened = open_hamlog_db(db);
    for (int r = 100; r < 103; ++r) append_hamlog_record(*opened, record_image(r));
    io_faults() = {.fail_at = n};
    const std::optional<fatal_error> e = fatal_error_if_any([&] {
      finish_hamlog_db(*opened);
      close_hamlog_db(*opened);
    });
    const bool failed = e.has_value();
    if (e) {
      EXPECT_EQ(dos_message(*e), "File write err") << "operation " << n;
      EXPECT_EQ(e->name, "") << "operation " << n;
    }
    opened.reset();
    const bool fault_met = io_faults().ops_seen >= n;
    io_faults() = {};
    if (!fault_met) break;
    last = n;
    EXPECT_TRUE(failed) << "operation " << n << " failed and the run went on";
    std::string file = read_file(db);
    if (file != old_file) {
      changed.push_back(n);
      ASSERT_EQ(file.size(), finished.size()) << "operation " << n;
      file.replace(1, 3, finished.substr(1, 3));
      EXPECT_TRUE(file == finished) << "operation " << n;
    }
  }
  // At least the records with the mark, the positioning, the header update and the close.
  EXPECT_GE(last, 4);
  EXPECT_EQ(changed, std::vector<long>{last}) << "only the close comes too late to undo";
}

// A run that ends on another file's failure (the long-callsign log, say) after it has appended
// records, some of them already in the file, leaves the database as it found it; nothing that
// was gathered goes out on the way. A database the run created is removed.
TEST_F(DatabaseWriteFailure, RunEndingBeforeTheFinishLeavesTheFileAsFound) {
  const std::string junk(70000, 'J');
  struct {
    const char* what;
    std::optional<db_description> existing;
  } files[] = {
      {"a database with its mark", db_description{.record_count = 2}},
      {"uncounted bytes behind the mark", db_description{.record_count = 2, .tail = "\x1a" + junk}},
      {"no mark", db_description{.record_count = 1, .tail = ""}},
      {"a database this run creates", std::nullopt},
  };
  int run = 0;
  for (const auto& f : files) {
    for (int appended : {0, 3, 600}) {
      SCOPED_TRACE(::testing::Message() << f.what << ", " << appended << " records");
      const std::string db = path("MOULOG" + std::to_string(++run) + ".DBF");
      const std::string old_file = f.existing ? make_db(*f.existing) : "";
      if (f.existing) write_file(db, old_file);
      {
        auto opened = open_hamlog_db(db);
        for (int r = 0; r < appended; ++r) append_hamlog_record(*opened, record_image(r));
      }
      if (f.existing) {
        EXPECT_TRUE(read_file(db) == old_file) << "the file changed";
      } else {
        EXPECT_FALSE(file_exists(db));
      }
    }
  }
}

}  // namespace
}  // namespace logxfer::testing
