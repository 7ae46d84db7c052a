// SPDX-License-Identifier: MIT
// A large append killed with SIGKILL at a random moment, then a normal run: the database must
// hold, as counted records, the old ones, the killed run's only if it got as far as its header,
// and the new run's, all intact. And an append killed in the middle leaves in the long-callsign
// log the line of every long call sign it met.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "database_bytes.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

std::string station_log(int first, int count) {
  return fixtures::make_station_log(count, [first](std::size_t k) {
    const int i = first + static_cast<int>(k);
    return sample_contact(i % 30000 + 1, numbered("JX%04d", i % 10000));
  });
}

// Starts an append of LOG.ZQ in dir, its streams to /dev/null.
pid_t start_append(const std::string& dir) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(121);
  setenv("TMP", dir.c_str(), 1);
  const int null_out = open("/dev/null", O_WRONLY);
  if (null_out < 0 || dup2(null_out, 1) < 0 || dup2(null_out, 2) < 0) _exit(122);
  execl(LOGXFER_BINARY, LOGXFER_BINARY, "LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF",
        static_cast<char*>(nullptr));
  _exit(127);
}

TEST(KilledAppend, NextRunAppendsBehindTheCountedRecords) {
  if (windows_target()) {
    GTEST_SKIP() << "the kill is sent to the native build; its database code is the same";
  }
  const std::string table = "100101SAMPLE CITY\r\n";
  const std::string large_log = station_log(1, 200000);
  const std::string next_log = station_log(500000, 3);
  temp_dir reference;
  write_file(reference / "ALLJA.TXT", table);
  run_options options;
  options.env["TMP"] = reference.path();

  // The database before, from an earlier run; and the same large run uninterrupted, timed.
  write_file(reference / "LOG.ZQ", station_log(900000, 2));
  ASSERT_EQ(run_logxfer(reference.path(), {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"}, options).status,
            0);
  const std::string before = read_file(reference / "MOULOG.DBF");
  write_file(reference / "LOG.ZQ", large_log);
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(run_logxfer(reference.path(), {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"}, options).status,
            0);
  const auto took = std::chrono::steady_clock::now() - started;
  const std::string large_records =
      read_file(reference / "MOULOG.DBF").substr(hamlog_header_length + 2 * hamlog_record_size);
  // The next run's records, from the same run on a new database.
  std::filesystem::remove(reference / "MOULOG.DBF");
  write_file(reference / "LOG.ZQ", next_log);
  ASSERT_EQ(run_logxfer(reference.path(), {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"}, options).status,
            0);
  const std::string next_records =
      read_file(reference / "MOULOG.DBF").substr(hamlog_header_length, 3 * hamlog_record_size);

  temp_dir dir;
  write_file(dir / "ALLJA.TXT", table);
  write_file(dir / "MOULOG.DBF", before);
  write_file(dir / "LOG.ZQ", large_log);
  std::random_device seed;
  std::mt19937 random(seed());
  const auto delay = std::chrono::microseconds(std::uniform_int_distribution<long>(
      0, std::chrono::duration_cast<std::chrono::microseconds>(took).count())(random));
  const pid_t pid = start_append(dir.path());
  ASSERT_GT(pid, 0);
  std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  const bool killed = WIFSIGNALED(status);
  SCOPED_TRACE(::testing::Message()
               << "killed after " << delay.count() << " us of "
               << std::chrono::duration_cast<std::chrono::microseconds>(took).count()
               << (killed ? "" : " (it had ended)"));
  const std::string crashed = read_file(dir / "MOULOG.DBF");
  // Until its very end the run leaves the header as it was.
  const bool finished = count_of(crashed) != 2;
  if (finished) {
    EXPECT_EQ(count_of(crashed), 200002u);
  }
  if (!killed) {
    EXPECT_TRUE(finished);
  }

  write_file(dir / "LOG.ZQ", next_log);
  options.env["TMP"] = dir.path();
  ASSERT_EQ(run_logxfer(dir.path(), {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"}, options).status, 0);
  const std::string db = read_file(dir / "MOULOG.DBF");
  const std::string counted =
      before.substr(hamlog_header_length, 2 * hamlog_record_size) +
      (finished ? large_records.substr(0, 200000 * hamlog_record_size) : "") + next_records;
  ASSERT_EQ(count_of(db), counted.size() / hamlog_record_size);
  EXPECT_EQ(db.substr(0, 1), before.substr(0, 1));
  EXPECT_EQ(db.substr(8, hamlog_header_length - 8), before.substr(8, hamlog_header_length - 8));
  EXPECT_TRUE(db.compare(hamlog_header_length, counted.size(), counted) == 0)
      << "a counted record is damaged";
  EXPECT_EQ(db[hamlog_header_length + counted.size()], '\x1a');
}

// Every tenth contact has a call sign of ten characters, which goes to the long-callsign log.
std::string station_log_with_long_calls(int count, std::string& long_call_lines) {
  return fixtures::make_station_log(static_cast<std::size_t>(count), [&](std::size_t k) {
    const int i = static_cast<int>(k);
    const std::string call = numbered(i % 10 == 0 ? "JX%04dLONG" : "JX%04d", i % 10000);
    if (i % 10 == 0) long_call_lines += call + "\r\n";
    return sample_contact(i % 30000 + 1, call);
  });
}

// The kill comes once a good part of the records has reached the database. Those records were
// converted after the lines of their long call signs, so each of those lines must be in the log
// already: a line held back in the program would be lost with it.
TEST(KilledAppend, LeavesTheLineOfEveryLongCallSignItMet) {
  if (windows_target()) {
    GTEST_SKIP() << "the kill is sent to the native build; its long-callsign log is the same";
  }
  constexpr int records = 400000;
  std::string lines;
  temp_dir dir;
  write_file(dir / "ALLJA.TXT", "100101SAMPLE CITY\r\n");
  write_file(dir / "LOG.ZQ", station_log_with_long_calls(records, lines));
  const std::size_t line_length = 12;

  const pid_t pid = start_append(dir.path());
  ASSERT_GT(pid, 0);
  const std::uintmax_t quarter = hamlog_header_length + hamlog_record_size * records / 4;
  // The size of the database, 0 while it is not there yet.
  const auto db_size = [&dir] {
    std::error_code missing;
    const std::uintmax_t size = std::filesystem::file_size(dir / "MOULOG.DBF", missing);
    return missing ? 0 : size;
  };
  int status = 0;
  bool ended = false;
  while (!ended && db_size() < quarter) {
    ended = waitpid(pid, &status, WNOHANG) == pid;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  if (!ended) {
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
  }
  ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";

  const std::string db = read_file(dir / "MOULOG.DBF");
  const std::size_t stored = (db.size() - hamlog_header_length) / hamlog_record_size;
  ASSERT_GE(stored, static_cast<std::size_t>(records / 4));
  const std::string logged = read_file(dir / "LOGXFER.ERR");
  // Contacts 0, 10, 20 ... have long call signs: (stored + 9) / 10 of them among the stored.
  EXPECT_GE(logged.size(), (stored + 9) / 10 * line_length) << "lines were held back";
  EXPECT_EQ(logged.size() % line_length, 0u) << "a cut line";
  EXPECT_EQ(logged, lines.substr(0, logged.size()));
}

}  // namespace
}  // namespace logxfer::testing
