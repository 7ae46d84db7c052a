// SPDX-License-Identifier: MIT
// A station log cut at every length, in every mode: each whole record before the cut is
// converted as in the whole log, a piece of 1 to 63 bytes behind them is passed over without a
// trace, and the run ends with status 0.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "in_process_run.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

std::string record(int serial, const std::string& call) {
  return fixtures::make_log_record(sample_contact(serial, call));
}

// The whole lines of a text, each with its line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at) + 2;
    lines.push_back(text.substr(at, end - at));
    at = end;
  }
  return lines;
}

std::string first_lines(const std::vector<std::string>& lines, std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += lines[i];
  return text;
}

class StationLogCut : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TMP", dir.path().c_str(), 1);
    replace_file(table, two_areas::text());
  }
  void TearDown() override { unsetenv("TMP"); }

  in_process_result run(const std::string& log, const std::vector<std::string>& args) {
    replace_file(log_path, log);
    std::filesystem::remove(db);
    std::filesystem::remove(dir / "LOGXFER.ERR");
    return runner.run(args);
  }

  temp_dir dir;
  in_process_runner runner{dir.path()};
  const std::string log_path = dir / "LOG.ZQ";
  const std::string table = dir / "ALLJA.TXT";
  const std::string db = dir / "MOULOG.DBF";
};

TEST_F(StationLogCut, WholeRecordsBeforeTheCutAreConverted) {
  // Four records, the second empty, the third with a long call sign.
  const std::string full =
      record(1, "JX1ABC") + record(0, "JX0ZZZ") + record(2, "JX2LONGCAL") + record(3, "JX3GHI");
  // Non-empty records among the first 0, 1, 2, 3 and 4 whole ones.
  const std::size_t converted[] = {0, 1, 1, 2, 3};
  const std::size_t long_calls[] = {0, 0, 0, 1, 1};
  struct mode {
    const char* name;
    std::vector<std::string> args;
  } modes[] = {
      {"listing", {log_path}},
      {"HAMLOG text", {log_path, table}},
      {"append", {log_path, table, db}},
  };
  for (const mode& m : modes) {
    const in_process_result whole = run(full, m.args);
    ASSERT_EQ(whole.status, 0) << m.name;
    const std::vector<std::string> lines = lines_of(whole.out);
    const std::string whole_db = read_file_if_there(db);
    const std::string whole_long_calls = read_file_if_there(dir / "LOGXFER.ERR");
    for (std::size_t length = 0; length <= full.size(); ++length) {
      SCOPED_TRACE(::testing::Message() << m.name << ", cut at " << length);
      const std::size_t records = converted[length / log_record_size];
      const in_process_result r = run(full.substr(0, length), m.args);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, first_lines(lines, m.args.size() <= 2 ? records : 0));
      EXPECT_EQ(read_file_if_there(dir / "LOGXFER.ERR"),
                whole_long_calls.substr(0, long_calls[length / log_record_size] * 12));
      if (m.args.size() < 3) {
        EXPECT_EQ(r.err, whole.err);
        continue;
      }
      // The append counter goes as far as the records appended.
      const std::size_t counting = whole.err.find("\t", whole.err.find("Append:")) + 1;
      EXPECT_EQ(r.err, whole.err.substr(0, counting) + counters(1, static_cast<long>(records)) +
                           end_of_counters + closing());
      // The first records of the whole log's database, counted, and the mark behind them.
      const std::string got = read_file_if_there(db);
      const std::size_t end = hamlog_header_length + hamlog_record_size * records;
      ASSERT_EQ(got.size(), end + 1);
      EXPECT_EQ(static_cast<unsigned char>(got[4]), records);
      EXPECT_EQ(got.substr(8, end - 8), whole_db.substr(8, end - 8));
      EXPECT_EQ(got.back(), '\x1a');
    }
  }
}

}  // namespace
}  // namespace logxfer::testing
