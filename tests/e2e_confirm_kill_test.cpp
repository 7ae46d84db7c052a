// SPDX-License-Identifier: MIT
// --confirm killed with SIGKILL at random moments, each followed by a run of another kind that
// reads the database: that run must find the database as it was before or as a complete
// update leaves it, and no journal beside it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "e2e_support.h"

namespace logxfer::testing {
namespace {

std::string tag(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

// count contacts one minute apart from 2024-01-01 00:00 UTC on, of 10,000 stations; with
// confirmed, each with QSL_RCVD Y.
std::string adif_log(int count, bool confirmed) {
  using namespace std::chrono;
  std::string file = "<EOH>\n";
  char date[9], time[5], call[8];
  for (int i = 0; i < count; ++i) {
    const year_month_day day{sys_days{2024y / 1 / 1} + days{i / 1440}};
    std::snprintf(date, sizeof date, "%04d%02u%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    std::snprintf(time, sizeof time, "%02d%02d", i % 1440 / 60, i % 60);
    std::snprintf(call, sizeof call, "JX%04d", i % 10000);
    file += tag("CALL", call) + tag("QSO_DATE", date) + tag("TIME_ON", time) + tag("BAND", "40m") +
            tag("MODE", "CW") + (confirmed ? tag("QSL_RCVD", "Y") : "") + "<EOR>\n";
  }
  return file;
}

pid_t start_confirm(const std::string& dir) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(121);
  const int null_out = open("/dev/null", O_WRONLY);
  if (null_out < 0 || dup2(null_out, 1) < 0 || dup2(null_out, 2) < 0) _exit(122);
  execl(LOGXFER_BINARY, LOGXFER_BINARY, "--confirm", "LOTW.adi", "MOULOG.DBF",
        static_cast<char*>(nullptr));
  _exit(127);
}

TEST(KilledConfirm, TheNextRunFindsTheDatabaseAsItWasOrWhollyUpdated) {
  if (windows_target()) {
    GTEST_SKIP() << "the kill is sent to the native build; its database code is the same";
  }
  constexpr int contacts = 30000;
  temp_dir dir;
  write_file(dir / "LOG.adi", adif_log(contacts, false));
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "LOG.adi", "MOULOG.DBF", "--dupes", "0"}).status,
            0);
  std::string before = read_file(dir / "MOULOG.DBF");
  // An old date of last update, which the update changes last.
  before.replace(1, 3, "\x5c\x05\x03");
  write_file(dir / "LOTW.adi", adif_log(contacts, true));

  // The whole update timed, and its reading alone: a dry run.
  replace_file(dir / "MOULOG.DBF", before);
  const auto timed = [&dir](std::vector<std::string> args) {
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(run_logxfer(dir.path(), args).status, 0);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 started);
  };
  const auto reading = timed({"--confirm", "LOTW.adi", "MOULOG.DBF", "--dry-run"});
  const auto took = timed({"--confirm", "LOTW.adi", "MOULOG.DBF"});
  const std::string after = read_file(dir / "MOULOG.DBF");
  ASSERT_NE(after, before);

  std::random_device seed;
  std::mt19937 random(seed());
  int killed_runs = 0;
  for (int round = 0; round < 6; ++round) {
    replace_file(dir / "MOULOG.DBF", before);
    const auto delay =
        std::chrono::microseconds(std::uniform_int_distribution<long>(0, took.count())(random));
    const pid_t pid = start_confirm(dir.path());
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(delay);
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    killed_runs += WIFSIGNALED(status);
    SCOPED_TRACE(::testing::Message() << "killed after " << delay.count() << " us of "
                                      << took.count() << " (the reading alone " << reading.count()
                                      << " us)" << (WIFSIGNALED(status) ? "" : " (it had ended)"));
    // A run of another kind: the database read as the input of a CSV export.
    const run_result next = run_logxfer(dir.path(), {"--csv", "MOULOG.DBF", "-o", "view.csv"});
    EXPECT_EQ(next.status, 0) << next.err;
    const std::string seen = read_file(dir / "MOULOG.DBF");
    EXPECT_TRUE(seen == before || seen == after) << "a database half updated";
    EXPECT_FALSE(file_exists(dir / "MOULOG.DBF.undo"));
  }
  // Most of the kills land in the middle of a run.
  EXPECT_GT(killed_runs, 0);
}

}  // namespace
}  // namespace logxfer::testing
