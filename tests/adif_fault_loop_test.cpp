// SPDX-License-Identifier: MIT
// Export runs with every file operation made to fail in turn: operation N alone, and every
// operation from N on, for N = 1, 2, 3 ... until a run completes without reaching N. Each run
// must end in one of the outcomes a failure may have:
//   - status 0 with the whole ADIF file on standard output, when the failed operation is one
//     whose failure loses nothing: the close of a file only read, or the write of the summary
//     line, which then is missing from the error stream;
//   - status 1 with one plain line that names the file worked on and the system's reason (or
//     nothing, when the writes of the error stream fail too), and on standard output the start
//     of the complete run's file, nothing else;
// and the station log and the area table never change, and no file is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "adif_files.h"
#include "fixtures.h"
#include "in_process_run.h"
#include "japanese_texts.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

struct export_case {
  const char* name;
  const char* option;
  const char* table;  // "" for none
};

void PrintTo(const export_case& c, std::ostream* os) { *os << c.name; }

std::string station_log() {
  return fixtures::make_station_log(40, [](std::size_t k) {
    const int i = static_cast<int>(k) + 1;
    fixtures::log_fields f = sample_contact();
    f.serial = static_cast<std::int16_t>(i % 9 == 0 ? 0 : i);
    f.area_code = i % 2 == 0 ? "100101" : "100102";
    // Shift-JIS in some names, so that the ADX converts text.
    if (i % 3 == 0) f.name_field = ja::tokyo.sjis;
    return f;
  });
}

class AdifFaultLoop : public ::testing::TestWithParam<export_case> {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "in");
    log_path = dir / "in/LOG.ZQ";
    replace_file(log_path, station_log());
    const std::string table = GetParam().table;
    if (!table.empty()) {
      table_path = dir / ("in/" + table);
      // Out of code order, so that the table is sorted before the lookups.
      replace_file(table_path, table == "ALLJA.DBF" ? two_areas::unordered_dbase()
                                                    : two_areas::unordered_text());
    }
    args = {GetParam().option, log_path};
    if (!table_path.empty()) args.push_back(table_path);
    inputs = snapshot();
    complete = runner.run(args);
    ASSERT_EQ(complete.status, 0) << complete.err;
    ASSERT_EQ(complete.err.rfind("logxfer: 36 contacts written;", 0), 0u) << complete.err;
  }

  std::vector<std::string> snapshot() const {
    std::vector<std::string> bytes = {read_file_if_there(log_path)};
    if (!table_path.empty()) bytes.push_back(read_file_if_there(table_path));
    return bytes;
  }

  // The complete run's file with the creation time of got, where got holds it.
  std::string complete_out_as(const std::string& got) const {
    std::string out = complete.out;
    const std::size_t at = unstamp(out).text.find("YYYYMMDD HHMMSS");
    for (std::size_t i = at; i < at + 15 && i < got.size(); ++i) out[i] = got[i];
    return out;
  }

  void check(const in_process_result& r, const std::string& what) {
    const std::string full = complete_out_as(r.out);
    if (r.status == 0) {
      EXPECT_EQ(r.out, full) << what;
      EXPECT_TRUE(r.err == complete.err || r.err.empty()) << what << ": " << r.err;
    } else {
      EXPECT_EQ(r.status, 1) << what;
      // The start of the file; an ADI has no end mark, so one whose last read failed may hold
      // every record, and the run still reports it: more could have followed.
      EXPECT_EQ(full.compare(0, r.out.size(), r.out), 0) << what << ": not the start of the file";
      const std::set<std::string> lines = {
          "logxfer: cannot open " + log_path + ": Input/output error\n",
          "logxfer: cannot read " + log_path + ": Input/output error\n",
          "logxfer: cannot open " + table_path + ": Input/output error\n",
          "logxfer: cannot read " + table_path + ": Input/output error\n",
          "logxfer: cannot write standard output: Input/output error\n",
          ""};
      EXPECT_TRUE(lines.count(r.err)) << what << ": " << r.err;
      // The log is opened and the table loaded before the file is begun.
      const bool before_the_file =
          r.err.find("cannot open") != std::string::npos ||
          (!table_path.empty() && r.err.find(table_path) != std::string::npos);
      if (before_the_file) {
        EXPECT_EQ(r.out, "") << what << ": " << r.err;
      }
    }
    EXPECT_EQ(snapshot(), inputs) << what;
    EXPECT_EQ(file_names_in(dir / "in"), files_in_inputs()) << what;
  }

  std::set<std::string> files_in_inputs() const {
    std::set<std::string> names = {"LOG.ZQ"};
    if (!table_path.empty()) names.insert(std::filesystem::path(table_path).filename().string());
    return names;
  }

  temp_dir dir;
  in_process_runner runner{dir.path()};
  std::string log_path;
  std::string table_path;
  std::vector<std::string> args;
  std::vector<std::string> inputs;
  in_process_result complete;
};

TEST_P(AdifFaultLoop, EveryFailedOperationEndsInAnOutcomeAFailureMayHave) {
  std::set<std::string> outcomes;
  for (const bool onward : {false, true}) {
    long n = 1;
    for (;; ++n) {
      const in_process_result r = runner.run(args, {.fail_at = n, .fail_onward = onward});
      if (r.ops_seen < n) break;
      check(r, (onward ? "operations from " : "operation ") + std::to_string(n));
      outcomes.insert(r.status == 0 ? "status 0" : r.err);
    }
    EXPECT_GT(n, 5) << "a run makes more file operations than that";
  }
  // Every file of the run failed somewhere in the loop, each with its own line.
  EXPECT_TRUE(outcomes.count("logxfer: cannot open " + log_path + ": Input/output error\n"));
  EXPECT_TRUE(outcomes.count("logxfer: cannot write standard output: Input/output error\n"));
  if (!table_path.empty()) {
    EXPECT_TRUE(outcomes.count("logxfer: cannot open " + table_path + ": Input/output error\n"));
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, AdifFaultLoop,
                         ::testing::Values(export_case{"adi_without_table", "--adif", ""},
                                           export_case{"adi_text_table", "--adif", "ALLJA.TXT"},
                                           export_case{"adx_dbase_table", "--adx", "ALLJA.DBF"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace logxfer::testing

namespace logxfer::testing {
namespace {

// An export with -o, every file operation made to fail in turn: the run either completes with
// the whole file in place of the old one, or fails with one plain line, the old file as it was
// and nothing beside it; only a failed removal of the unfinished file may leave that behind.
TEST(AdifOutputFaultLoop, TheOutputFileIsWholeOrTheOldOneStays) {
  temp_dir dir;
  std::filesystem::create_directory(dir / "in");
  std::filesystem::create_directory(dir / "out");
  const std::string log_path = dir / "in/LOG.ZQ";
  const std::string out_path = dir / "out/LOG.adx";
  replace_file(log_path, station_log());
  in_process_runner runner{dir.path()};
  const std::vector<std::string> args = {"--adx", log_path, "-o", out_path};
  const in_process_result complete = runner.run(args);
  ASSERT_EQ(complete.status, 0) << complete.err;
  const std::string whole = unstamp(read_file(out_path)).text;

  std::set<std::string> outcomes;
  for (const bool onward : {false, true}) {
    long n = 1;
    for (;; ++n) {
      replace_file(out_path, "the old file\n");
      const in_process_result r = runner.run(args, {.fail_at = n, .fail_onward = onward});
      if (r.ops_seen < n) break;
      const std::string what = (onward ? "operations from " : "operation ") + std::to_string(n);
      std::set<std::string> left = file_names_in(dir / "out");
      if (r.status == 0) {
        EXPECT_EQ(unstamp(read_file(out_path)).text, whole) << what;
      } else {
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(read_file(out_path), "the old file\n") << what;
        const std::set<std::string> lines = {
            "logxfer: cannot open " + log_path + ": Input/output error\n",
            "logxfer: cannot read " + log_path + ": Input/output error\n",
            "logxfer: cannot write " + out_path + ": Input/output error\n", ""};
        EXPECT_TRUE(lines.count(r.err)) << what << ": " << r.err;
        outcomes.insert(r.err);
        // With every operation failing from N on, the removal of the unfinished file fails
        // too; with one failing, it is removed.
        if (onward) {
          for (const std::string& name : left) {
            if (name != "LOG.adx") std::filesystem::remove(dir / ("out/" + name));
          }
          left = file_names_in(dir / "out");
        }
      }
      EXPECT_EQ(left, (std::set<std::string>{"LOG.adx"})) << what;
      EXPECT_EQ(file_names_in(dir / "in"), (std::set<std::string>{"LOG.ZQ"})) << what;
      EXPECT_EQ(r.out, "") << what;
    }
    EXPECT_GT(n, 5);
  }
  EXPECT_TRUE(outcomes.count("logxfer: cannot write " + out_path + ": Input/output error\n"));
}

}  // namespace
}  // namespace logxfer::testing
