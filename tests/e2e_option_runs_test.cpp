// SPDX-License-Identifier: MIT
// The command line of the option runs as a user types it: the input from a file or standard
// input, its form from its name or --from, the output on standard output or written whole with
// -o, the station's call and locator, and the errors of a command line that is not right.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "adif_files.h"
#include "e2e_support.h"

namespace logxfer::testing {
namespace {

// These tests run the program through the fixture's run() in a temporary folder of their own and
// judge it by exit status, the two output streams and the files in the folder. The expected ADI
// and ADX come from the example files, and unstamp takes the time of making out of both sides
// before they are compared. Environment, standard input and file size limit travel in the
// fixture's options, so a test sets them before the run they are meant for. Folder listings are
// compared as exact sets, so a leftover temporary file fails a test just as a missing output does.
const std::string examples = std::string(LOGXFER_SOURCE_DIR) + "/examples/";

// Goes to standard error, apart from the ADI itself. The 14 is the number of contacts in the
// sample log, which the station call test counts again, so a changed sample needs both changed.
const std::string adi_summary = "14 contacts written; fields left out: none";

// GoogleTest builds a new fixture object for each test, so options set in one test never reach
// another.
class OptionRuns : public ::testing::Test {
 protected:
  // The inputs are copies, because some tests aim the output at them.
  void SetUp() override {
    for (const char* name : {"SAMPLE.ZQ", "ALLJA.TXT"}) {
      write_file(dir / name, read_file(examples + name));
    }
    // An empty optional unsets TMP for the program, so the caller's own setting has no influence
    // on the run.
    options.env["TMP"] = std::nullopt;
  }
  run_result run(const std::vector<std::string>& args) {
    return run_logxfer(dir.path(), args, options);
  }
  std::set<std::string> files() const { return file_names_in(dir.path()); }
  // The result is a set, so passing a name that is already in it, such as SAMPLE.ZQ, adds nothing:
  // that is how tests ask for the two inputs alone.
  std::set<std::string> files_and(const std::string& name) const {
    std::set<std::string> names = {"SAMPLE.ZQ", "ALLJA.TXT"};
    names.insert(name);
    return names;
  }
  // The sample's ADI, as the example file holds it, without its time of making.
  static std::string sample_adi() { return unstamp(read_file(examples + "SAMPLE.adi")).text; }

  temp_dir dir;
  run_options options;
};

TEST_F(OptionRuns, OutputFileHoldsWhatStandardOutputWouldAndNothingElseIsLeft) {
  struct {
    std::vector<std::string> args;
    // Null marks a command line that must be refused.
    const char* file;
  } cases[] = {
      {{"--adif", "SAMPLE.ZQ", "ALLJA.TXT", "-o", "OUT.adi"}, "OUT.adi"},
      {{"-o", "OUT.adi", "--adif", "SAMPLE.ZQ", "ALLJA.TXT"}, "OUT.adi"},
      {{"--output", "OUT.adi", "--adif", "SAMPLE.ZQ", "ALLJA.TXT"}, "OUT.adi"},
      {{"--adif", "--output=OUT.adi", "SAMPLE.ZQ", "ALLJA.TXT"}, "OUT.adi"},
      {{"--adif", "SAMPLE.ZQ", "--", "ALLJA.TXT", "-o", "OUT.adi"}, nullptr},  // paths after --
  };
  for (const auto& c : cases) {
    const run_result r = run(c.args);
    // Behind "--" even -o counts as a path, which gives --adif four paths (SAMPLE.ZQ, ALLJA.TXT,
    // -o, OUT.adi) where it takes two at most.
    if (c.file == nullptr) {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, plain_line("--adif takes INPUT [AREA]; see 'logxfer --help'"));
      EXPECT_EQ(files(), files_and("SAMPLE.ZQ"));
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, plain_line(adi_summary));
    EXPECT_EQ(unstamp(read_file(dir / c.file)).text, sample_adi());
    EXPECT_EQ(files(), files_and(c.file));
    // Without this the next case could pass on the file left by the one before.
    std::filesystem::remove(dir / c.file);
  }
  // "-o -" is standard output.
  const run_result dash = run({"--adif", "SAMPLE.ZQ", "ALLJA.TXT", "-o", "-"});
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(unstamp(dash.out).text, sample_adi());
  // Shows that no file named "-" was made.
  EXPECT_EQ(files(), files_and("SAMPLE.ZQ"));
}

TEST_F(OptionRuns, OutputFileReplacesAnOldOneOnlyWhenTheRunIsComplete) {
  write_file(dir / "OUT.adx", "the old file\n");
  // Failing runs leave the old file as it was and no file beside it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--adx", "SAMPLE.ZQ", "NOPE.TXT", "-o", "OUT.adx"},
        std::vector<std::string>{"--adx", "NOPE.ZQ", "-o", "OUT.adx"}}) {
    // The first run fails on its area table, the second on its log.
    const run_result r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(read_file(dir / "OUT.adx"), "the old file\n");
    EXPECT_EQ(files(), files_and("OUT.adx"));
  }
  // OUT.adx still holds the old text here, so a match with the example proves that it was
  // replaced.
  const run_result r = run({"--adx", "SAMPLE.ZQ", "ALLJA.TXT", "-o", "OUT.adx"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(unstamp(read_file(dir / "OUT.adx")).text,
            unstamp(read_file(examples + "SAMPLE.adx")).text);
  EXPECT_EQ(files(), files_and("OUT.adx"));
}

TEST_F(OptionRuns, OutputThatNamesAnInputUnderAnyNameIsRefusedBeforeAnythingIsWritten) {
  std::filesystem::create_directory(dir / "sub");
  std::vector<std::string> outputs = {"SAMPLE.ZQ", "./SAMPLE.ZQ", "sub/../SAMPLE.ZQ", "ALLJA.TXT"};
  // Stays empty for the Windows build, where no links are made.
  std::set<std::string> in_sub;
  if (windows_target()) {
    outputs.push_back("sample.zq");  // the same name to Windows
  } else {
    // A hard link shares nothing with SAMPLE.ZQ in its path, so comparing names, even resolved
    // ones, would not find it; the identity of the file has to be compared.
    ASSERT_EQ(::link((dir / "SAMPLE.ZQ").c_str(), (dir / "sub/HARD.ZQ").c_str()), 0);
    std::filesystem::create_symlink(dir / "ALLJA.TXT", dir / "sub/LINK.TXT");
    outputs.insert(outputs.end(), {"sub/HARD.ZQ", "sub/LINK.TXT"});
    in_sub = {"HARD.ZQ", "LINK.TXT"};
  }
  // Taken before the first run and compared after the last, so damage by any of the refused runs
  // shows.
  const std::string log = read_file(dir / "SAMPLE.ZQ");
  const std::string table = read_file(dir / "ALLJA.TXT");
  for (const std::string& output : outputs) {
    const run_result r = run({"--adif", "SAMPLE.ZQ", "ALLJA.TXT", "-o", output});
    EXPECT_EQ(r.status, 1) << output;
    EXPECT_EQ(r.out, "") << output;
    // The message repeats the output path as it was typed, not in a resolved form.
    EXPECT_EQ(r.err, plain_line("cannot write " + output + ": it is a file this run reads"))
        << output;
  }
  EXPECT_EQ(read_file(dir / "SAMPLE.ZQ"), log);
  EXPECT_EQ(read_file(dir / "ALLJA.TXT"), table);
  EXPECT_EQ(files(), files_and("sub"));
  EXPECT_EQ(file_names_in(dir / "sub"), in_sub);
}

TEST_F(OptionRuns, OutputThatCannotBeWrittenIsOneErrorLine) {
  std::filesystem::create_directory(dir / "folder");
  struct {
    const char* output;
    const char* reason;
  } cases[] = {
      {"folder", "Is a directory"},
      {"missing/OUT.adi", "No such file or directory"},
  };
  for (const auto& c : cases) {
    const run_result r = run({"--adif", "SAMPLE.ZQ", "-o", c.output});
    EXPECT_EQ(r.status, 1) << c.output;
    EXPECT_EQ(r.out, "") << c.output;
    EXPECT_EQ(r.err, plain_line("cannot write " + std::string(c.output) + ": " + c.reason));
  }
  EXPECT_EQ(files(), files_and("folder"));
  // An output path that is a folder must not gain a temporary file inside it either.
  EXPECT_TRUE(file_names_in(dir / "folder").empty());
  if (windows_target()) return;  // the devices below are POSIX's
  // A device is written straight: it cannot be replaced.
  const run_result null = run({"--adif", "SAMPLE.ZQ", "-o", "/dev/null"});
  EXPECT_EQ(null.status, 0) << null.err;
  // Had the run put a finished file in the place of the device, this would now be a regular file.
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  // A full device fails the run.
  const run_result full = run({"--adif", "SAMPLE.ZQ", "-o", "/dev/full"});
  // Linux opens /dev/full normally and refuses the writes, so this failure arises after the output
  // was opened successfully.
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, plain_line("cannot write /dev/full: No space left on device"));
}

TEST_F(OptionRuns, FailedWriteOfTheOutputFileLeavesNoFile) {
  if (windows_target()) GTEST_SKIP() << "a file size limit of POSIX";
  // A file size limit below the size of the sample's ADX makes a write fail part-way.
  options.file_size_limit = 2000;
  const run_result r = run({"--adx", "SAMPLE.ZQ", "ALLJA.TXT", "-o", "OUT.adx"});
  EXPECT_EQ(r.status, 1);
  // This is the system's text for EFBIG. Getting it as an error line shows that the run handled
  // the failed write itself and was not ended by SIGXFSZ, the signal that goes with this limit.
  EXPECT_EQ(r.err, plain_line("cannot write OUT.adx: File too large"));
  EXPECT_EQ(files(), files_and("SAMPLE.ZQ"));
}

TEST_F(OptionRuns, StandardInputIsReadAsAStationLogOrAsFromSays) {
  options.stdin_path = dir / "SAMPLE.ZQ";
  // A station log under an ADI name: the third case below gives the sample's ADI only if --from
  // outranks the file's name.
  write_file(dir / "LOG.ADI", read_file(dir / "SAMPLE.ZQ"));
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--adif", "-", "ALLJA.TXT"},
        std::vector<std::string>{"--adif", "--from", "station", "-", "ALLJA.TXT"},
        std::vector<std::string>{"--adif", "--from=station", "LOG.ADI", "ALLJA.TXT"}}) {
    const run_result r = run(args);
    EXPECT_EQ(r.status, 0) << args[1] << " " << r.err;
    EXPECT_EQ(unstamp(r.out).text, sample_adi()) << args[1];
    EXPECT_EQ(r.err, plain_line(adi_summary));
  }
  // A pipe too.
  options.stdin_path.clear();
  options.stdin_pipe = read_file(dir / "SAMPLE.ZQ");
  const run_result piped = run({"--adif", "-", "ALLJA.TXT"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(unstamp(piped.out).text, sample_adi());
}

TEST_F(OptionRuns, StationCallAndLocatorAreInEveryRecord) {
  // The call is typed in small letters and expected in capitals, while the locator must keep its
  // letters as typed. The ADX run uses the --name=value form to cover both spellings.
  const run_result adi =
      run({"--adif", "SAMPLE.ZQ", "--station-call", "ja1zzz/1", "--my-grid", "PM95uq"});
  const run_result adx = run({"--adx", "SAMPLE.ZQ", "--my-grid=PM95", "--station-call=JA1ZZZ"});
  ASSERT_EQ(adi.status, 0) << adi.err;
  ASSERT_EQ(adx.status, 0) << adx.err;
  const std::vector<adif_fields_read> records = adi_records(adi.out);
  ASSERT_EQ(records.size(), 14u);
  for (const adif_fields_read& r : records) {
    EXPECT_EQ(r.at("STATION_CALLSIGN"), "JA1ZZZ/1");
    EXPECT_EQ(r.at("OPERATOR"), "JA1ZZZ/1");
    EXPECT_EQ(r.at("MY_GRIDSQUARE"), "PM95uq");
  }
  // The searched text spans three whole lines with their indents and line ends, so the count also
  // fixes the order of the fields and that nothing stands between them. After a hit the search
  // resumes one character further on; otherwise it would find the same record forever.
  std::size_t at = 0, count = 0;
  for (; (at = adx.out.find("<STATION_CALLSIGN>JA1ZZZ</STATION_CALLSIGN>\r\n"
                            "      <OPERATOR>JA1ZZZ</OPERATOR>\r\n"
                            "      <MY_GRIDSQUARE>PM95</MY_GRIDSQUARE>\r\n",
                            at)) != std::string::npos;
       ++at) {
    ++count;
  }
  EXPECT_EQ(count, 14u);
}

TEST_F(OptionRuns, ACommandLineThatIsNotRightIsOnePlainLineAndNothingIsRead) {
  write_file(dir / "LOG.adi", "<CALL:6>JA1ABC <EOR>");
  // The refused values each break one rule. JAZZZ has no digit and JA1ZZ//P has an empty part
  // between its strokes. In a locator the first pair of letters ends at R, which rules out SM95,
  // and the last pair ends at X, which rules out PM95yq; PM9 is too short.
  struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--bogus"}, "unknown option '--bogus'; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--bogus"}, "unknown option '--bogus'; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "-x"}, "unknown option '-x'; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "-o"}, "-o needs a file name; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--from"},
       "--from needs station, adi, adx, csv or dbf; see 'logxfer --help'"},
      {{"--adif", "--from", "zq", "SAMPLE.ZQ"},
       "--from: 'zq' is not one of station, adi, adx, csv, dbf; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--station-call", "JA 1ZZ"},
       "--station-call: 'JA 1ZZ' is not a call sign; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--station-call", "JAZZZ"},
       "--station-call: 'JAZZZ' is not a call sign; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--station-call", "JA1ZZ//P"},
       "--station-call: 'JA1ZZ//P' is not a call sign; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--station-call="},
       "--station-call: '' is not a call sign; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--my-grid", "PM9"},
       "--my-grid: 'PM9' is not a grid locator (PM95, PM95uq); see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--my-grid", "SM95"},
       "--my-grid: 'SM95' is not a grid locator (PM95, PM95uq); see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--my-grid", "PM95yq"},
       "--my-grid: 'PM95yq' is not a grid locator (PM95, PM95uq); see 'logxfer --help'"},
      {{"--adif", "--adx", "SAMPLE.ZQ"},
       "'--adif' and '--adx' cannot go together; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "--help"},
       "'--adif' and '--help' cannot go together; see 'logxfer --help'"},
      {{"--from", "station", "SAMPLE.ZQ"},
       "no action given (--adif, --adx, --csv, --append or --confirm); see 'logxfer --help'"},
      {{"--adif", "LOG.adi", "ALLJA.TXT"},
       "an area table goes with a station log only; LOG.adi is read as an ADI file"},
      {{"--adx", "--from", "dbf", "SAMPLE.ZQ", "ALLJA.TXT"},
       "an area table goes with a station log only; SAMPLE.ZQ is read as a HAMLOG database"},
  };
  for (const auto& c : cases) {
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.line;
    // Errors go to standard error alone, so a redirected output receives no stray text.
    EXPECT_EQ(r.out, "") << c.line;
    EXPECT_EQ(r.err, plain_line(c.line));
  }
  // One check after the loop is enough, since a file made by any of the runs would still be there.
  EXPECT_EQ(files(), files_and("LOG.adi"));
}

}  // namespace
}  // namespace logxfer::testing
