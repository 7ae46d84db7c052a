// SPDX-License-Identifier: MIT
// A run that stops in the middle of an append (a crash, a reset, a killed process) leaves the
// file as it stood at that moment: the header as it was before the run, the counted records,
// and some part of the run's new records. The next run must either refuse such a file untouched
// or append correctly behind the counted records; an empty file, whose maker was stopped before
// it wrote the template, it fills as a new database.
//
// A database is written by three runs; for each of them every prefix of the file the run was
// writing, from 0 bytes to its full length, is given the header from before the run and
// appended to once more.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "database_bytes.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "in_process_run.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

// Records first, first + 1, ..., each under its number as serial and in its call sign.
std::string station_log(int first, int count) {
  return fixtures::make_station_log(count, [first](std::size_t k) {
    const int i = first + static_cast<int>(k);
    return sample_contact(i, numbered("JX%04d", i));
  });
}

class CrashInTheMiddleOfAnAppend : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TMP", dir.path().c_str(), 1);
    // No other run holds the lock here: nothing is waited for.
    setenv("LOGXFER_TEST_LOCK_WAIT_MS", "0", 1);
    replace_file(table, "100101SAMPLE CITY\r\n");
  }
  void TearDown() override {
    unsetenv("TMP");
    unsetenv("LOGXFER_TEST_LOCK_WAIT_MS");
  }

  // Appends a log to the database; the database as the run leaves it.
  std::string append(const std::string& log) {
    replace_file(log_path, log);
    const in_process_result r = runner.run({log_path, table, db});
    EXPECT_EQ(r.status, 0) << r.err;
    return read_file_if_there(db);
  }

  temp_dir dir;
  in_process_runner runner{dir.path()};
  const std::string log_path = dir / "LOG.ZQ";
  const std::string table = dir / "ALLJA.TXT";
  const std::string db = dir / "MOULOG.DBF";
};

TEST_F(CrashInTheMiddleOfAnAppend, EveryPrefixIsRefusedUntouchedOrAppendedTo) {
  // The database before each of three runs (before the first, the template its creation
  // writes) and after it.
  std::vector<std::string> states{template_bytes};
  std::filesystem::remove(db);
  int first = 1;
  for (int records : {3, 4, 5}) {
    states.push_back(append(station_log(first, records)));
    first += records;
  }
  // The run after the crash, and the records it appends, taken from the same run on a new file.
  const std::string next_log = station_log(900, 2);
  std::filesystem::remove(db);
  const std::string next_database = append(next_log);
  const std::string next_records =
      next_database.substr(hamlog_header_length, 2 * hamlog_record_size);

  replace_file(log_path, next_log);
  long refused = 0, appended = 0;
  for (std::size_t run = 1; run < states.size(); ++run) {
    const std::string& before = states[run - 1];
    // The file as the run leaves it, with the header as it stood until the run's last step.
    std::string during = states[run];
    during.replace(1, 7, before.substr(1, 7));
    const std::uint32_t counted = count_of(before);
    const std::size_t counted_end = hamlog_header_length + hamlog_record_size * counted;
    for (std::size_t length = 0; length <= during.size(); ++length) {
      SCOPED_TRACE(::testing::Message() << "run " << run << ", cut at " << length);
      const std::string cut = during.substr(0, length);
      replace_file(db, cut);
      const in_process_result r = runner.run({log_path, table, db});
      const std::string after = read_file_if_there(db);
      if (length == 0) {
        // Cut before its creator wrote anything: filled as a new database.
        ++appended;
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(after.substr(0, 1) + after.substr(4),
                  next_database.substr(0, 1) + next_database.substr(4));
        ASSERT_EQ(after.substr(1, 3), today_stamp());
        continue;
      }
      if (length < counted_end) {
        // Too short for its header's count, or for a header at all.
        ++refused;
        ASSERT_EQ(r.status, 1);
        ASSERT_TRUE(r.err.ends_with(usage("Not a HAMLOG database ", db)));
        ASSERT_EQ(after, cut) << "a refused file was changed";
        continue;
      }
      ++appended;
      ASSERT_EQ(r.status, 0) << r.err;
      // The new records over whatever followed the counted ones, the mark behind them, the
      // count of the records before the crashed run plus these, and today's date; the file is
      // never shortened.
      std::string expected = cut;
      const std::string written = next_records + "\x1a";
      if (expected.size() < counted_end + written.size()) {
        expected.resize(counted_end + written.size());
      }
      expected.replace(counted_end, written.size(), written);
      expected.replace(4, 4, count_bytes(counted + 2));
      ASSERT_EQ(after.size(), expected.size());
      ASSERT_EQ(after.substr(1, 3), today_stamp());
      expected.replace(1, 3, after.substr(1, 3));
      ASSERT_TRUE(after == expected) << "the appended database differs";
      ASSERT_EQ(after.substr(hamlog_header_length, hamlog_record_size * counted),
                before.substr(hamlog_header_length, hamlog_record_size * counted))
          << "a record of the completed runs was damaged";
    }
  }
  // Cuts inside the header and before the counted records' end, and every cut after it; the
  // empty cut of each run is appended to as a new database.
  EXPECT_EQ(refused, (hamlog_header_length - 1) +
                         (hamlog_header_length + 3 * hamlog_record_size - 1) +
                         (hamlog_header_length + 7 * hamlog_record_size - 1));
  EXPECT_EQ(appended, (3 * hamlog_record_size + 3) + (4 * hamlog_record_size + 3) +
                          (5 * hamlog_record_size + 3));
}

}  // namespace
}  // namespace logxfer::testing
