// SPDX-License-Identifier: MIT
// What the database's failures say in an option run's plain line: the database's name and the
// true reason, whichever operation failed; a run without options keeps its DOS wording.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>

#include "hamlog/hamlog_db.h"
#include "hamlog_db_fixture.h"

namespace logxfer {
namespace {

using testing::make_db;
using testing::record_image;
using testing::write_file;

using HamlogDbMessages = testing::hamlog_db_test;

// A failure walked through every file operation of each road into an existing database: the
// plain line names the database and gives the failed operation's reason, never a reason left
// from an earlier call ("File exists" of a creation that was never the failure).
TEST_F(HamlogDbMessages, EveryFailedOperationNamesTheDatabaseAndItsReason) {
  const std::string db = path("MOULOG.DBF");
  const std::string reason = std::string(": ") + std::strerror(EIO);
  const struct {
    const char* road;
    std::function<void()> run;
  } roads[] = {
      {"append",
       [&] {
         auto opened = open_hamlog_db(db, no_progress());
         for (int r = 1; r <= 3; ++r) append_hamlog_record(*opened, record_image(r));
         finish_hamlog_db(*opened);
         close_hamlog_db(*opened);
       }},
      {"dry run",
       [&] {
         auto opened = open_existing_hamlog_db(db, hamlog_db_use::check_append);
         hamlog_record_loop records(*opened);
         hamlog_record r;
         while (records.next(r)) {
         }
       }},
  };
  for (const auto& road : roads) {
    int failures = 0;
    for (long n = 1;; ++n) {
      write_file(db, make_db({.record_count = 2}));
      testing::rigged_fault fault(n);
      const std::optional<fatal_error> e = testing::fatal_error_if_any(road.run);
      if (!e) {
        if (io_faults().ops_seen < n) break;
        continue;  // an operation whose failure changes nothing the run reports
      }
      ++failures;
      const std::string line = plain_text_of(*e);
      EXPECT_NE(line.find(" " + db + reason), std::string::npos)
          << road.road << ", operation " << n << ": " << line;
    }
    EXPECT_GT(failures, 2) << road.road;
  }
}

TEST_F(HamlogDbMessages, AFolderAsTheDatabaseIsRefusedForWhatItIs) {
  const std::string folder = path("MOULOG.DBF");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  const std::string plain = "cannot update " + folder + ": " + std::strerror(EISDIR);
  // The DOS wording stays the old program's, which tried to create the database then.
  fatal_error e = testing::fatal_error_of([&] { open_hamlog_db(folder, no_progress()); });
  EXPECT_EQ(testing::dos_message(e), "Can't create ");
  EXPECT_EQ(e.name, folder);
  EXPECT_EQ(plain_text_of(e), plain);
  // The dry run answers as the append does.
  e = testing::fatal_error_of(
      [&] { open_existing_hamlog_db(folder, hamlog_db_use::check_append); });
  EXPECT_EQ(plain_text_of(e), plain);
}

TEST_F(HamlogDbMessages, AFullRecordCountIsToldAsSuch) {
  const std::string db = path("MOULOG.DBF");
  auto opened = open_hamlog_db(db, no_progress());
  opened->record_count = std::numeric_limits<std::uint32_t>::max() - 1;
  append_hamlog_record(*opened, record_image(1));
  errno = ENOTTY;  // what an earlier question to a terminal leaves behind
  const fatal_error e =
      testing::fatal_error_of([&] { append_hamlog_record(*opened, record_image(2)); });
  EXPECT_EQ(testing::dos_message(e), "File write err");
  EXPECT_EQ(e.name, "");
  EXPECT_EQ(plain_text_of(e), "no room for another record in the 32-bit record count of " + db);
}

TEST_F(HamlogDbMessages, ADryRunTakesAnEmptyFileAsTheAppendDoes) {
  const std::string db = path("MOULOG.DBF");
  write_file(db, "");
  EXPECT_EQ(open_existing_hamlog_db(db, hamlog_db_use::check_append), nullptr)
      << "an empty file is the new database the append makes of it";
  EXPECT_EQ(testing::read_file(db), "");
  // The append fills it, and an option run shows no PC-9801 status line for it. No other run is
  // about to fill it: no wait for one.
  setenv("LOGXFER_TEST_LOCK_WAIT_MS", "0", 1);
  auto opened = open_hamlog_db(db, no_progress());
  finish_hamlog_db(*opened);
  close_hamlog_db(*opened);
  EXPECT_EQ(testing::read_file(db).size(), hamlog_template_size);
  unsetenv("LOGXFER_TEST_LOCK_WAIT_MS");
  EXPECT_EQ(error_stream(), "");
}

}  // namespace
}  // namespace logxfer
