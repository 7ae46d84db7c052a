// SPDX-License-Identifier: MIT
// A run started with some of its standard streams closed, as a script's ">&-", "2>&-" or
// "<&- 2>&-" leaves them: no file of the run takes the place of a closed stream, so the console's
// texts never go into the database, the new area text file or the long-callsign log. Every mode
// ends as the same run with its streams open does, and leaves the same files, byte for byte.
#include <gtest/gtest.h>

#include <map>

#include "e2e_support.h"
#include "fixtures.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

using fixtures::make_log_record;

// Three contacts, one with a call sign for the long-callsign log; a table out of order, so that
// append-and-rewrite mode writes the new area text file; a database of an earlier run.
void lay_out(const temp_dir& dir) {
  write_file(dir / "LOG.ZQ", make_log_record(sample_contact(1, "JX1ABC")) +
                                 make_log_record(sample_contact(2, "JX2LONGCAL")) +
                                 make_log_record(sample_contact(3, "JX3GHI")));
  write_file(dir / "ALLJA.TXT", two_areas::unordered_text());
  run_options plain;
  plain.env["TMP"] = dir.path();
  ASSERT_EQ(run_logxfer(dir.path(), {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"}, plain).status, 0);
  std::filesystem::remove(dir / "LOGXFER.ERR");
}

// Every file in the folder, by name.
std::map<std::string, std::string> files_of(const temp_dir& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : file_names_in(dir.path())) files[name] = read_file(dir / name);
  return files;
}

TEST(ClosedStreams, EveryModeWritesWhatItWritesWithItsStreamsOpen) {
  if (windows_target()) {
    // Under Wine a Unix descriptor left closed does not become a missing standard handle: the
    // program is handed a handle whose writes fail (status 255 with 2>&-, "Can't write " with
    // >&-), and with all three closed Wine does not start it. A Windows program's missing
    // standard handle cannot be made from a Unix parent.
    GTEST_SKIP() << "Wine makes no missing standard handle of a closed Unix descriptor";
  }
  struct form {
    const char* shell;
    bool in, out, err;
  };
  const form forms[] = {
      {">&-", false, true, false},        {"2>&-", false, false, true},
      {"<&- 2>&-", true, false, true},    {">&- 2>&-", false, true, true},
      {"<&- >&- 2>&-", true, true, true},
  };
  const std::vector<std::vector<std::string>> modes = {
      {"LOG.ZQ"},
      {"LOG.ZQ", "ALLJA.TXT"},
      {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"},
      {"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF", "NEW.TXT"},
  };
  for (const auto& args : modes) {
    temp_dir reference;
    lay_out(reference);
    run_options plain;
    plain.env["TMP"] = reference.path();
    const run_result expected = run_logxfer(reference.path(), args, plain);
    ASSERT_EQ(expected.status, 0) << expected.err;
    const auto expected_files = files_of(reference);
    for (const form& f : forms) {
      SCOPED_TRACE(::testing::Message() << args.size() << " paths, " << f.shell);
      temp_dir dir;
      lay_out(dir);
      run_options options;
      options.env["TMP"] = dir.path();
      options.close_stdin = f.in;
      options.close_stdout = f.out;
      options.close_stderr = f.err;
      const run_result r = run_logxfer(dir.path(), args, options);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, f.out ? "" : expected.out);
      EXPECT_EQ(r.err, f.err ? "" : expected.err);
      EXPECT_EQ(files_of(dir), expected_files);
    }
  }
}

}  // namespace
}  // namespace logxfer::testing
