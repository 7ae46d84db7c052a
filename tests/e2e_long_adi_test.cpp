// SPDX-License-Identifier: MIT
// A long ADI file, which the program reads on reader threads, comes out of every option run as
// the same bytes as the same file read from standard input, which one reader reads: the CSV, the
// ADX, the ADI, the database and the report of an append, and the summary lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif_files.h"
#include "e2e_support.h"

namespace logxfer::testing {
namespace {

std::string tag(const std::string& name, const std::string& value) {
  return "<" + name + ":" + std::to_string(value.size()) + ">" + value;
}

// Some 3 MB of WSJT-X records, with the records that make the reading take care: records with
// no call or no time, names counted in characters, a comment holding records of its own near the
// end (from where one reader reads on), and a last record cut off by the end of the file.
std::string long_log() {
  std::string file = "WSJT-X ADIF Export\n<adif_ver:5>3.1.0 <programid:6>WSJT-X <eoh>\n";
  const std::string name_by_characters =
      "<NAME:5>\xe9\x88\xb4\xe6\x9c\xa8 \xe8\x8a\xb1\xe5\xad\x90";
  for (int k = 0; k < 12000; ++k) {
    const std::string call = "JA" + std::to_string(1 + k % 9) + std::string(1, 'A' + k % 26) +
                             std::string(1, 'A' + k / 26 % 26) + std::string(1, 'A' + k / 676 % 26);
    std::string date = "2024" + std::string(k % 12 < 9 ? "0" : "") + std::to_string(1 + k % 12) +
                       std::string(k % 28 < 9 ? "0" : "") + std::to_string(1 + k % 28);
    std::string time = std::string(k % 24 < 10 ? "0" : "") + std::to_string(k % 24) + "1530";
    if (k % 997 == 500) time.clear();
    file += (k % 1499 == 700 ? std::string() : tag("call", call)) + " " +
            tag("gridsquare", "PM95") + " " + tag("mode", k % 3 == 0 ? "MFSK" : "FT8") +
            (k % 3 == 0 ? " " + tag("submode", "FT4") : std::string()) + " " +
            tag("rst_sent", "-10") + " " + tag("rst_rcvd", "+05") + " " + tag("qso_date", date) +
            " " + tag("time_on", time) + " " + tag("band", k % 2 == 0 ? "20m" : "40m") + " " +
            tag("freq", k % 2 == 0 ? "14.074125" : "7.074300") + " " +
            tag("station_callsign", "JA1ZZZ") + " " + tag("my_gridsquare", "PM95") +
            (k % 101 == 7 ? " " + name_by_characters : std::string()) +
            (k == 11000 ? " " + tag("comment", "x<EOR>" + tag("call", "K1A") +
                                                   tag("qso_date", "20240101") +
                                                   tag("time_on", "0101") + "<EOR>")
                        : std::string()) +
            " <eor>\n";
  }
  return file + tag("call", "N0CUT") + tag("qso_date", "20240101");
}

struct outputs {
  std::vector<std::string> files;
  std::vector<std::string> errors;
};

// Every option run's output and error lines, the input named `input`: that file or, for "-",
// standard input.
outputs run_all(const std::string& log, const std::string& input) {
  temp_dir dir;
  write_file(dir / "log.adi", log);
  run_options options;
  // Through a pipe: a file's length is not known there, and one reader reads it.
  if (input == "-") options.stdin_pipe = log;
  outputs o;
  const auto error_lines = [&](const run_result& r) {
    std::string err = r.err;
    // The input is named as it was given.
    const std::string named = "of " + input;
    for (std::size_t at; (at = err.find(named)) != std::string::npos;) {
      err.replace(at, named.size(), "of INPUT");
    }
    return std::to_string(r.status) + " " + err;
  };
  for (const std::string form : {"csv", "adx", "adif"}) {
    const run_result r =
        run_logxfer(dir.path(), {"--" + form, "--from", "adi", input, "-o", "out"}, options);
    o.errors.push_back(error_lines(r));
    o.files.push_back(file_exists(dir / "out") ? unstamp(read_file(dir / "out")).text : "none");
  }
  const run_result r = run_logxfer(
      dir.path(), {"--append", "--from", "adi", input, "M.DBF", "--report", "r.csv"}, options);
  std::string err = error_lines(r);
  o.errors.push_back(err);
  o.files.push_back(file_exists(dir / "M.DBF") ? read_file(dir / "M.DBF") : "none");
  o.files.push_back(file_exists(dir / "r.csv") ? read_file(dir / "r.csv") : "none");
  return o;
}

TEST(LongAdi, EveryRunWritesWhatOneReaderOfStandardInputWrites) {
  const std::string log = long_log();
  ASSERT_GT(log.size(), 2u << 20);
  const outputs from_file = run_all(log, "log.adi");
  const outputs from_input = run_all(log, "-");
  ASSERT_EQ(from_file.errors, from_input.errors);
  ASSERT_EQ(from_file.files.size(), from_input.files.size());
  for (std::size_t k = 0; k < from_file.files.size(); ++k) {
    EXPECT_TRUE(from_file.files[k] == from_input.files[k]) << "output " << k << " differs";
  }
  // The records the reading took care of are told: the contacts skipped, the one cut off.
  EXPECT_NE(from_file.errors[0].find("skipped"), std::string::npos) << from_file.errors[0];
  EXPECT_NE(from_file.files[4].find("N0CUT"), std::string::npos);
}

}  // namespace
}  // namespace logxfer::testing
