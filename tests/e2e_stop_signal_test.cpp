// SPDX-License-Identifier: MIT
// A large append asked to stop by SIGINT (Ctrl-C), SIGTERM (a service manager) or SIGHUP (a
// closed terminal) at several moments: at once, while it waits for the database's lock, in the
// middle of its records, in its finish. The run puts the database back byte for byte as it found
// it (removes a database it made), keeps every long-callsign line whole, shows nothing that a
// complete run does not show, and ends by the signal (status 128 + its number in the shell). A
// signal that comes once the database is closed finds the run complete: status 0, every record
// in. Against the Windows build under Wine, SIGINT arrives as the console's Ctrl-C.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "database_bytes.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "held_lock.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

constexpr int records = 150000;
const std::string table = "100101SAMPLE CITY\r\n";

// Every tenth contact has a call sign for the long-callsign log.
std::string station_log() {
  return fixtures::make_station_log(records, [](std::size_t k) {
    const int i = static_cast<int>(k);
    return sample_contact(i % 30000 + 1,
                          numbered(i % 10 == 0 ? "JX%04dLONG" : "JX%04d", i % 10000));
  });
}

const std::string& large_log() {
  static const std::string log = station_log();
  return log;
}

// An earlier run's database of two records.
std::string earlier_database() {
  temp_dir earlier;
  write_file(earlier / "LOG.ZQ", fixtures::make_log_record(sample_contact(1, "JX9OLD")) +
                                     fixtures::make_log_record(sample_contact(2, "JX9OLE")));
  write_file(earlier / "ALLJA.TXT", table);
  EXPECT_EQ(run_logxfer(earlier.path(), {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"}).status, 0);
  return read_file(earlier / "MOULOG.DBF");
}

std::uintmax_t size_of(const std::string& path) {
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(path, missing);
  return missing ? 0 : size;
}

// An append of LOG.ZQ in dir, standard output to /dev/null, the error stream into err_path.
pid_t start_append(const std::string& dir, const std::string& err_path) {
  std::vector<std::string> command = logxfer_command({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (chdir(dir.c_str()) != 0) _exit(121);
  setenv(environment_name("TMP").c_str(), dir.c_str(), 1);
  const int null_out = open("/dev/null", O_WRONLY);
  const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (null_out < 0 || err < 0 || dup2(null_out, 1) < 0 || dup2(err, 2) < 0) _exit(122);
  execvp(argv[0], argv.data());
  _exit(127);
}

// The moment the signal is sent, given the run's pid and the database's path and complete size.
struct moment {
  const char* what;
  bool holds_lock;    // the test holds the database's lock for the whole run
  bool may_complete;  // the run may be past the last point where it can put back
  std::function<void(const std::string& db, std::uintmax_t found, std::uintmax_t complete)> wait;
};

void wait_until_size(const std::string& db, std::uintmax_t size) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (size_of(db) < size && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

class StopSignal : public ::testing::Test {
 protected:
  // What a run of the large log writes, uninterrupted, on the database before (none: nullopt).
  struct complete_run {
    std::string db;
    std::string err;
    std::string long_calls;
  };
  static complete_run reference(const std::optional<std::string>& before) {
    temp_dir clean;
    write_file(clean / "LOG.ZQ", large_log());
    write_file(clean / "ALLJA.TXT", table);
    if (before) write_file(clean / "MOULOG.DBF", *before);
    run_options options;
    options.env["TMP"] = clean.path();
    const run_result r = run_logxfer(clean.path(), {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"}, options);
    EXPECT_EQ(r.status, 0);
    return {read_file(clean / "MOULOG.DBF"), r.err, read_file(clean / "LOGXFER.ERR")};
  }
};

// Under Wine the Windows build meets SIGINT as the console's Ctrl-C, and ends with the status of
// a program that Ctrl-C ended, 0xC000013A, of which the Unix parent sees the low byte. Wine
// itself ends at SIGTERM and SIGHUP and before it has started the program.
constexpr int wine_ctrl_c_status = 0xC000013A & 0xFF;

TEST_F(StopSignal, DatabaseIsPutBackAndTheRunEndsByTheSignal) {
  const bool wine = windows_target();
  const std::string existing = earlier_database();
  const moment moments[] = {
      {"at once", false, false, [](const std::string&, std::uintmax_t, std::uintmax_t) {}},
      {"waiting for the lock", true, false,
       [](const std::string&, std::uintmax_t, std::uintmax_t) {
         std::this_thread::sleep_for(std::chrono::milliseconds(400));
       }},
      {"in the middle of the records", false, false,
       [](const std::string& db, std::uintmax_t found, std::uintmax_t complete) {
         wait_until_size(db, found + (complete - found) / 3);
       }},
      {"in the finish", false, true,
       [](const std::string& db, std::uintmax_t, std::uintmax_t complete) {
         wait_until_size(db, complete);
       }},
  };
  for (const std::optional<std::string>& before :
       {std::optional<std::string>(), std::optional(existing)}) {
    const complete_run complete = reference(before);
    for (const moment& m : moments) {
      if (m.holds_lock && !before) continue;  // no file to hold a lock on
      if (wine && std::string(m.what) == "at once") continue;
      for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        if (wine && signal_number != SIGINT) continue;
        SCOPED_TRACE(::testing::Message() << (before ? "existing" : "new") << " database, "
                                          << m.what << ", " << strsignal(signal_number));
        temp_dir dir, streams;
        write_file(dir / "LOG.ZQ", large_log());
        write_file(dir / "ALLJA.TXT", table);
        if (before) write_file(dir / "MOULOG.DBF", *before);
        std::optional<held_lock> lock;
        if (m.holds_lock) lock.emplace(dir / "MOULOG.DBF");
        const pid_t pid = start_append(dir.path(), streams / "ERR");
        ASSERT_GT(pid, 0);
        m.wait(dir / "MOULOG.DBF", before ? before->size() : 0, complete.db.size());
        kill(pid, signal_number);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        lock.reset();

        EXPECT_EQ(read_file(dir / "LOG.ZQ"), large_log());
        EXPECT_EQ(read_file(dir / "ALLJA.TXT"), table);
        const std::string err = read_file_if_there(streams / "ERR");
        EXPECT_TRUE(complete.err.starts_with(err)) << "the run showed what a complete run does not";
        const std::string long_calls = read_file_if_there(dir / "LOGXFER.ERR");
        EXPECT_TRUE(complete.long_calls.starts_with(long_calls));
        EXPECT_EQ(long_calls.size() % 12, 0u) << "a cut line";
        if (m.may_complete && WIFEXITED(status)) {
          EXPECT_EQ(WEXITSTATUS(status), 0);
          EXPECT_TRUE(read_file(dir / "MOULOG.DBF") == complete.db);
          continue;
        }
        if (wine) {
          ASSERT_TRUE(WIFEXITED(status));
          EXPECT_EQ(WEXITSTATUS(status), wine_ctrl_c_status);
        } else {
          ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
          EXPECT_EQ(WTERMSIG(status), signal_number);
        }
        if (before) {
          EXPECT_TRUE(read_file(dir / "MOULOG.DBF") == *before) << "the database changed";
        } else {
          EXPECT_FALSE(file_exists(dir / "MOULOG.DBF")) << "the database the run made stayed";
        }
      }
    }
  }
}

// An option run asked to stop while it waits for more of its input (a FIFO that its writer
// keeps open), for every action and every form of input that can come through one: the run
// ends by the signal, puts no -o file in place, leaves no temporary file, and a database it
// would have made is not there.
TEST(OptionRunStopSignal, EveryActionAndInputFormEndsByTheSignal) {
  if (windows_target()) GTEST_SKIP() << "FIFOs are POSIX files";
  const std::string contacts_adi =
      "<ADIF_VER:5>3.1.4<EOH>\n"
      "<CALL:6>JA1ABC<QSO_DATE:8>20240101<TIME_ON:4>1200<BAND:3>20m<MODE:3>FT8<EOR>\n";
  const std::string contacts_adx =
      "<?xml version=\"1.0\"?>\n<ADX><HEADER></HEADER><RECORDS><RECORD><CALL>JA1ABC</CALL>"
      "<QSO_DATE>20240101</QSO_DATE><TIME_ON>1200</TIME_ON><BAND>20m</BAND><MODE>FT8</MODE>"
      "</RECORD>\n";
  const std::string contacts_csv =
      "JA1ABC,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2,0,\r\n";
  const struct {
    const char* name;
    std::string first_part;
  } inputs[] = {
      {"in.adi", contacts_adi},
      {"in.adx", contacts_adx},
      {"in.csv", contacts_csv},
      {"in.zq", fixtures::make_station_log({sample_contact(1, "JX1ABC")})},
  };
  const std::vector<std::vector<std::string>> actions = {
      {"--adif", "-o", "out.file"},
      {"--adx", "-o", "out.file"},
      {"--csv", "-o", "out.file"},
      {"--append", "MOULOG.DBF", "--dry-run", "--report", "out.file"},
      {"--append", "MOULOG.DBF", "--report", "out.file"},
  };
  const int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};
  std::size_t turn = 0;
  for (const auto& input : inputs) {
    for (const std::vector<std::string>& action : actions) {
      // Each signal in turn, so that every one meets every form and nearly every action.
      {
        const int signal_number = stop_signals[turn++ % 3];
        SCOPED_TRACE(::testing::Message() << input.name << ", " << action[0] << " " << action[2]
                                          << ", " << strsignal(signal_number));
        temp_dir dir;
        const std::string fifo = dir / input.name;
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Read and write here, so that opening it waits for no one and it never ends.
        const int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(write(writer, input.first_part.data(), input.first_part.size()),
                  static_cast<ssize_t>(input.first_part.size()));
        std::vector<std::string> args = {action[0], input.name};
        args.insert(args.end(), action.begin() + 1, action.end());
        std::vector<std::string> command = logxfer_command(args);
        std::vector<char*> argv;
        for (std::string& word : command) argv.push_back(word.data());
        argv.push_back(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
          if (chdir(dir.path().c_str()) != 0) _exit(121);
          setenv("TMP", dir.path().c_str(), 1);
          // As a shell at a terminal leaves them: the stop signals at their default.
          for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
          const int null = open("/dev/null", O_RDWR);
          if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(122);
          execvp(argv[0], argv.data());
          _exit(127);
        }
        ASSERT_GT(pid, 0);
        // The run has read the first part and waits for more: a moment, not a measure.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, signal_number);
        int status = 0;
        // A run that goes on waiting is given the end of its input, so that it ends and fails
        // the test instead of hanging it.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        pid_t ended = 0;
        while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < give_up) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(writer);
        if (ended == 0) ended = waitpid(pid, &status, 0);
        ASSERT_EQ(ended, pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal_number);
        EXPECT_FALSE(file_exists(dir / "out.file")) << "the output was put in place";
        EXPECT_FALSE(file_exists(dir / "MOULOG.DBF")) << "the database the run made stayed";
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
          EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path() << " was left";
        }
      }
    }
  }
}

}  // namespace
}  // namespace logxfer::testing
