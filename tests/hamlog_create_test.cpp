// SPDX-License-Identifier: MIT
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "hamlog/hamlog_db.h"
#include "hamlog_db_fixture.h"

namespace logxfer::testing {
namespace {

using CreateHamlogDb = hamlog_db_test;

// Creation is asked for only when the file could not be opened for update. A file that is there
// all the same may be a database that could not be opened just then (here the open fails once,
// the first file operation): it is never written, and its count is never reset to 0.
TEST_F(CreateHamlogDb, FileAlreadyThereIsNeverWrittenOver) {
  const std::string db = path("MOULOG.DBF");
  for (const std::string& before :
       {std::string("an older file of 26 bytes."), make_db({.record_count = 2})}) {
    write_file(db, before);
    const std::size_t err_before = error_stream().size();
    io_faults() = {.fail_at = 1};
    const fatal_error e = fatal_error_of([&] { open_hamlog_db(db); });
    io_faults() = {};
    EXPECT_EQ(dos_message(e), "Can't create ");
    EXPECT_EQ(e.name, db);
    EXPECT_EQ(read_file(db), before);
    EXPECT_EQ(error_stream().substr(err_before), status_line(status::create, db));
  }
}

using OpenHamlogDbCreating = hamlog_db_test;

TEST_F(OpenHamlogDbCreating, MissingDatabaseIsCreatedThenOpenedBehindItsHeader) {
  const std::string db = path("MOULOG.DBF");
  auto opened = open_hamlog_db(db);
  EXPECT_EQ(opened->record_count, 0u);
  EXPECT_EQ(opened->header_length, hamlog_header_length);
  EXPECT_EQ(opened->record_length, hamlog_record_size);
  EXPECT_EQ(opened->appended_count, 0u);
  EXPECT_EQ(read_file(db), template_bytes);
  EXPECT_EQ(error_stream(), status_line(status::create, db) + status_line(status::append, db));
}

// Each failing step of opening a missing database, in the order the steps run, and the message
// it ends with. Whatever step fails, no file is left behind: the run found none. The error
// stream's own writes do not end the run and do not appear here.
TEST_F(OpenHamlogDbCreating, EveryFailingStepEndsTheRunWithItsMessageAndLeavesNoFile) {
  const std::string db = path("MOULOG.DBF");
  std::vector<std::string> messages;
  for (long n = 1;; ++n) {
    std::filesystem::remove(db);
    io_faults() = {.fail_at = n};
    if (const auto e = fatal_error_if_any([&] { open_hamlog_db(db); })) {
      messages.push_back(dos_message(*e));
      EXPECT_EQ(e->name, dos_message(*e) == "File write err" ? "" : db) << "operation " << n;
      EXPECT_FALSE(file_exists(db)) << "operation " << n;
    }
    const bool fault_met = io_faults().ops_seen >= n;
    io_faults() = {};
    if (!fault_met) break;
  }
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "Can't create ",  // creating the file
                          "Can't open ",    // locking it, as for a database another run holds
                          "Can't open ",    // asking whether another run has filled it
                          "Can't create ",  // writing the template
                          "Can't open ",    // going back to its start
                          "Can't open ",    // reading its header
                          "File write err"  // positioning behind the last record
                      }));
}

// An empty file is a database whose maker was stopped (killed, say) before it wrote the
// template: it is filled as a new one, after the "Create:" line, and a run that then fails
// empties it again. Each failing step of the filling leaves it empty too.
TEST_F(OpenHamlogDbCreating, EmptyFileIsFilledAsANewDatabaseAndEmptiedAgainByAFailedRun) {
  // No other run is about to fill it: the moment given to one is not waited for.
  setenv("LOGXFER_TEST_LOCK_WAIT_MS", "0", 1);
  const std::string db = path("MOULOG.DBF");
  write_file(db, "");
  {
    auto opened = open_hamlog_db(db);
    EXPECT_EQ(opened->record_count, 0u);
    EXPECT_EQ(read_file(db), template_bytes);
    EXPECT_EQ(error_stream(), status_line(status::create, db) + status_line(status::append, db));
    append_hamlog_record(*opened, record_image(1));
  }
  EXPECT_EQ(read_file(db), "") << "a failed run left the template or a record";
  for (long n = 1;; ++n) {
    std::unique_ptr<hamlog_db> opened;
    io_faults() = {.fail_at = n};
    try {
      opened = open_hamlog_db(db);
    } catch (const fatal_error& e) {
      EXPECT_EQ(e.name, dos_message(e) == "File write err" ? "" : db) << "operation " << n;
    }
    const bool fault_met = io_faults().ops_seen >= n;
    io_faults() = {};
    opened.reset();
    EXPECT_EQ(read_file(db), "") << "operation " << n;
    if (!fault_met) break;
  }
  unsetenv("LOGXFER_TEST_LOCK_WAIT_MS");
}

TEST_F(OpenHamlogDbCreating, DirectoryAtThePathCannotBeCreated) {
  const std::string db = path("MOULOG.DBF");
  std::filesystem::create_directory(db);
  const fatal_error e = fatal_error_of([&] { open_hamlog_db(db); });
  EXPECT_EQ(dos_message(e), "Can't create ");
  EXPECT_EQ(e.name, db);
  EXPECT_TRUE(std::filesystem::is_directory(db));
  EXPECT_EQ(error_stream(), status_line(status::create, db));
}

TEST_F(OpenHamlogDbCreating, ReadOnlyDatabaseIsNotWritten) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "running as root, where permission bits do not stop writes; the directory "
                    "case covers the same failure";
  }
  const std::string db = path("MOULOG.DBF");
  const std::string before = make_db({.record_count = 2});
  write_file(db, before);
  ASSERT_EQ(chmod(db.c_str(), 0444), 0);
  const fatal_error e = fatal_error_of([&] { open_hamlog_db(db); });
  EXPECT_EQ(dos_message(e), "Can't create ");
  EXPECT_EQ(e.name, db);
  EXPECT_EQ(read_file(db), before);
  EXPECT_EQ(error_stream(), status_line(status::create, db));
}

}  // namespace
}  // namespace logxfer::testing
