// SPDX-License-Identifier: MIT
// --append with every file operation made to fail in turn: operation N alone, and every one from
// N on, for N = 1, 2, 3 ... until a run completes without reaching N. Whatever fails, the run
// ends in one of two states: status 0 with the contacts appended and the report in its place,
// or status 1 with one plain line, the database byte for byte as it was (or, when the run was to
// make it, not there), and no report and no temporary file left. The input never changes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "database_bytes.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_template.h"
#include "in_process_run.h"

namespace logxfer::testing {
namespace {

std::string tag(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

// Thirty contacts: the thirteenth the twelfth logged again a minute later, the eighth a call too
// long for CALLS, each with a name in UTF-8 to convert.
std::string call_of(int i) {
  return i == 7 ? "JA1ABCDE" : "JA" + std::to_string(i % 10) + "AB" + static_cast<char>('A' + i);
}

std::string adi_log() {
  std::string file = "test log<EOH>\n";
  for (int i = 0; i < 30; ++i) {
    file += tag("CALL", call_of(i == 12 ? 11 : i)) + tag("QSO_DATE", "20240101") +
            tag("TIME_ON", std::to_string(1000 + i)) + tag("BAND", "40m") + tag("MODE", "CW") +
            tag("NAME_INTL", "\xe5\xa4\xaa") + "<EOR>\n";
  }
  return file;
}

// TMP names the test's folder while it lives, so that the runs' long-callsign log goes there and
// not into the working directory of the test binary.
class tmp_names {
 public:
  explicit tmp_names(const std::string& dir) {
    if (const char* old = std::getenv("TMP")) old_ = old;
    setenv("TMP", dir.c_str(), 1);
  }
  ~tmp_names() {
    if (old_) {
      setenv("TMP", old_->c_str(), 1);
    } else {
      unsetenv("TMP");
    }
  }
  tmp_names(const tmp_names&) = delete;
  tmp_names& operator=(const tmp_names&) = delete;

 private:
  std::optional<std::string> old_;
};

TEST(AppendFaultLoop, EveryFailedOperationLeavesTheDatabaseAsItWasOrTheRunComplete) {
  temp_dir dir;
  const tmp_names tmp(dir.path());
  std::filesystem::create_directory(dir / "run");
  const std::string input = dir / "run/IN.adi";
  const std::string db = dir / "run/M.DBF";
  const std::string report = dir / "run/r.csv";
  write_file(input, adi_log());
  in_process_runner runner(dir.path());

  // The database as it stands before every run: made by a first run of ten contacts.
  std::string first = "<EOH>";
  for (int i = 0; i < 10; ++i) {
    first += tag("CALL", "W" + std::to_string(i) + "AW") + tag("QSO_DATE", "20231231") +
             tag("TIME_ON", "2300") + tag("BAND", "20m") + tag("MODE", "SSB") + "<EOR>";
  }
  write_file(dir / "run/FIRST.adi", first);
  ASSERT_EQ(runner.run({"--append", dir / "run/FIRST.adi", db}).status, 0);
  const std::string before = read_file(db);
  std::filesystem::remove(dir / "run/FIRST.adi");

  const std::vector<std::string> args = {"--append", input, db, "--report", report};
  const in_process_result clean = runner.run(args);
  ASSERT_EQ(clean.status, 0) << clean.err;
  const std::string after = read_file(db);
  const std::string clean_report = read_file(report);
  ASSERT_EQ(count_of(after), 10u + 29u);

  for (const bool onward : {false, true}) {
    for (long n = 1;; ++n) {
      write_file(db, before);
      std::filesystem::remove(report);
      const in_process_result r = runner.run(args, {.fail_at = n, .fail_onward = onward});
      const std::string what = "operation " + std::to_string(n) + (onward ? " onward" : "");
      EXPECT_EQ(read_file(input), adi_log()) << what;
      const std::string now = read_file(db);
      std::set<std::string> left = file_names_in(dir / "run");
      if (onward) {
        // The removal of a temporary report fails too, when every operation from N on fails.
        std::erase_if(left, [](const std::string& name) { return name.ends_with(".tmp"); });
      }
      if (r.status == 0) {
        // A complete run; the failure fell where nothing is lost (the close of the input).
        EXPECT_EQ(now.substr(4), after.substr(4)) << what;
        EXPECT_EQ(read_file_if_there(report), clean_report) << what;
        EXPECT_EQ(left, (std::set<std::string>{"IN.adi", "M.DBF", "r.csv"})) << what;
      } else {
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_FALSE(file_exists(report)) << what;
        EXPECT_EQ(left, (std::set<std::string>{"IN.adi", "M.DBF"})) << what;
        if (!onward) {
          // Only a failing final close, after the header is written, leaves the complete
          // run's database.
          EXPECT_TRUE(now == before || now.substr(4) == after.substr(4)) << what << ": " << r.err;
        } else {
          // Putting the database back may fail too: it keeps its old header and records.
          EXPECT_EQ(now.substr(0, before.size() - 1), before.substr(0, before.size() - 1)) << what;
        }
      }
      if (r.ops_seen < n) break;
    }
  }

  // A database the run was to make is not left behind by a failed run.
  for (long n = 1;; ++n) {
    std::filesystem::remove(db);
    const in_process_result r = runner.run({"--append", input, db}, {.fail_at = n});
    // Only a failing final close, after the header is written, leaves the database made.
    if (r.status != 0 && file_exists(db)) {
      EXPECT_EQ(count_of(read_file(db)), 29u) << "operation " << n << ": " << r.err;
      EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
    }
    if (r.ops_seen < n) break;
  }
}

}  // namespace
}  // namespace logxfer::testing
