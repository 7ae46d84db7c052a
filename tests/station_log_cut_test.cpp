// A station log cut at every length, in every mode: each whole record before the cut is
// converted as in the whole log, a piece of 1 to 63 bytes behind them is passed over without a
// trace, and the run ends with status 0.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>

#include "fixtures.h"
#include "in_process_run.h"
#include "sample_contact.h"

namespace logxfer::testing {
namespace {

constexpr std::size_t header_length = 545;
constexpr std::size_t record_length = 135;

std::string record(std::int16_t serial, const std::string& call) {
  fixtures::log_fields f = sample_contact();
  f.serial = serial;
  f.call_field = call;
  return fixtures::make_log_record(f);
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
    spill(table, "100101SAMPLE CITY\r\n");
  }
  void TearDown() override { unsetenv("TMP"); }

  in_process_result run(const std::string& log, const std::vector<std::string>& args) {
    spill(log_path, log);
    std::filesystem::remove(db);
    std::filesystem::remove(dir / "LOGXFER.ERR");
    return runner.run(args);
  }

  scratch_dir dir;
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
    const std::string whole_db = slurp(db);
    const std::string whole_long_calls = slurp(dir / "LOGXFER.ERR");
    for (std::size_t length = 0; length <= full.size(); ++length) {
      SCOPED_TRACE(::testing::Message() << m.name << ", cut at " << length);
      const std::size_t records = converted[length / 64];
      const in_process_result r = run(full.substr(0, length), m.args);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, first_lines(lines, m.args.size() <= 2 ? records : 0));
      EXPECT_EQ(slurp(dir / "LOGXFER.ERR"),
                whole_long_calls.substr(0, long_calls[length / 64] * 12));
      if (m.args.size() < 3) {
        EXPECT_EQ(r.err, whole.err);
        continue;
      }
      // The append counter goes as far as the records appended.
      const std::size_t counting = whole.err.find("\t", whole.err.find("Append:")) + 1;
      std::string counters;
      char counter[16];
      for (std::size_t i = 1; i <= records; ++i) {
        std::snprintf(counter, sizeof counter, "\x1b[6D%6zu", i);
        counters += counter;
      }
      EXPECT_EQ(r.err, whole.err.substr(0, counting) + counters + dos("\n\n\x1b[>5l\n"));
      // The first records of the whole log's database, counted, and the mark behind them.
      const std::string got = slurp(db);
      const std::size_t end = header_length + record_length * records;
      ASSERT_EQ(got.size(), end + 1);
      EXPECT_EQ(static_cast<unsigned char>(got[4]), records);
      EXPECT_EQ(got.substr(8, end - 8), whole_db.substr(8, end - 8));
      EXPECT_EQ(got.back(), '\x1a');
    }
  }
}

}  // namespace
}  // namespace logxfer::testing
