// SPDX-License-Identifier: MIT
// The progress line of an option run: on a terminal, once the run is more than a second old, one
// line rewritten in place and cleared before the summary; a file or a pipe as the error stream
// gets the summary line alone, as before. The run is made long by a station log that arrives
// through a FIFO with a pause in it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>

#include "adif_files.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "pseudo_terminal.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

constexpr int records_before_pause = 1000;
constexpr int records_after_pause = 2000;

std::string contacts_log() {
  return fixtures::make_station_log(records_before_pause + records_after_pause, [](std::size_t i) {
    return sample_contact(static_cast<int>(i + 1), numbered("JX%04d", static_cast<int>(i)));
  });
}

// Feeds the log into the FIFO at path: the first records, a pause longer than the second after
// which the line appears, then the rest. Gives up when no run opens the FIFO within ten seconds.
class slow_log_writer {
 public:
  slow_log_writer(const std::string& path, std::string log)
      : thread_([path, log = std::move(log)] { feed(path, log); }) {}
  ~slow_log_writer() { thread_.join(); }

 private:
  static void feed(const std::string& path, const std::string& log) {
    int fd = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const std::size_t split = records_before_pause * log_record_size;
    write_all(fd, log.substr(0, split));
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    write_all(fd, log.substr(split));
    close(fd);
  }
  static void write_all(int fd, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + at, bytes.size() - at);
      if (n <= 0) return;
      at += static_cast<std::size_t>(n);
    }
  }
  std::thread thread_;
};

class ProgressLine : public ::testing::Test {
 protected:
  void SetUp() override {
    if (windows_target()) GTEST_SKIP() << "FIFOs are POSIX files, and Wine redraws a console";
    write_file(dir / "LOG.ZQ", log);
    // The same export from a plain file with the error stream on a pipe: today's bytes.
    today = run_logxfer(dir.path(), {"--adif", "LOG.ZQ"});
    ASSERT_EQ(today.status, 0) << today.err;
    ASSERT_EQ(mkfifo((dir / "SLOW.ZQ").c_str(), 0600), 0);
  }
  // The export of the log arriving through the FIFO, the error stream where options send it.
  run_result slow_export(const run_options& options) {
    slow_log_writer writer(dir / "SLOW.ZQ", log);
    return run_logxfer(dir.path(), {"--adif", "SLOW.ZQ"}, options);
  }

  temp_dir dir;
  const std::string log = contacts_log();
  run_result today;
};

TEST_F(ProgressLine, ATerminalSeesOneLineRewrittenThenClearedBeforeTheSummary) {
  pseudo_terminal terminal;
  run_options options;
  options.stderr_path = terminal.name();
  const run_result r = slow_export(options);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(unstamp(r.out).text, unstamp(today.out).text);

  // The first clock reading after the pause, at the end of a stride of 512 records, shows the
  // line; a FIFO has no size, so no share is shown. Whatever lines follow, the longest is blanked
  // out and the cursor put back at the start before the summary.
  const std::string screen = terminal.written();
  std::smatch m;
  ASSERT_TRUE(std::regex_match(screen, m,
                               std::regex("(\r(logxfer: [0-9]+ records read))+\r( +)\r([^\r]*)")))
      << screen;
  EXPECT_TRUE(screen.starts_with("\rlogxfer: 1024 records read\r")) << screen;
  EXPECT_EQ(m[3].length(), std::string("logxfer: 3000 records read").size());
  EXPECT_EQ(m[4].str(), today.err);
  EXPECT_EQ(today.err, "logxfer: 3000 contacts written; fields left out: none\n");
}

TEST_F(ProgressLine, AFileOrAPipeAsTheErrorStreamGetsTheSummaryAlone) {
  const run_result piped = slow_export({});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.err, today.err);
  EXPECT_EQ(unstamp(piped.out).text, unstamp(today.out).text);

  run_options to_file;
  to_file.stderr_path = dir / "errors.txt";
  const run_result filed = slow_export(to_file);
  EXPECT_EQ(filed.status, 0);
  EXPECT_EQ(read_file(dir / "errors.txt"), today.err);
}

}  // namespace
}  // namespace logxfer::testing
