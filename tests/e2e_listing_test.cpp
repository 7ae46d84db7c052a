// SPDX-License-Identifier: MIT
// The command line, the error stream and listing mode, as a user sees them.
#include <gtest/gtest.h>

#include "e2e_support.h"
#include "fixtures.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

using fixtures::log_fields;
using fixtures::make_log_record;

// Runs logxfer on small logs in a temporary folder and compares exit status, standard output and
// error stream with exact text. The error stream is built from the banner and then either the
// closing text or the usage text with its message and path. Listing tests start from this line,
// which the unchanged sample contact gives, alter one field of the contact and cut the line at
// fixed columns. The serial fills columns 0 to 4, call, date and time 5 to 24, the band 25 to 28,
// and the rest starts at 29.
const std::string sample_line =
    "   12JX1ABC    9210211234"
    "14. "
    "C599579TARO  HELLO WORLD 1 J100101TAIL  \r\n";

TEST(CommandLine, WrongArgumentCountShowsUsageWithEmptyMessage) {
  temp_dir dir;
  // The name given five times is a log that can be listed, so the refusal can come from the number
  // of arguments alone.
  write_file(dir / "a", make_log_record(sample_contact()));
  for (const auto& args :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "a", "a", "a", "a"}}) {
    run_result r = run_logxfer(dir.path(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, banner() + usage("", ""));
  }
  EXPECT_EQ(read_file(dir / "a"), make_log_record(sample_contact()));
}

TEST(CommandLine, MissingOrDirectoryLogCannotBeOpened) {
  temp_dir dir;
  run_result missing = run_logxfer(dir.path(), {"NOPE.ZQ"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, banner() + usage("Can't open input file => ", "NOPE.ZQ"));

  // On Linux a directory can be opened for reading and fails at the first read, yet the user must
  // see the open error here, not the read error.
  run_result directory = run_logxfer(dir.path(), {"."});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err, banner() + usage("Can't open input file => ", "."));
}

// Nothing between the command line and the program rewrites an argument: a Windows runtime would
// expand these patterns to the logs beside them, and opening one would succeed.
TEST(CommandLine, ArgumentsReachTheProgramUnchanged) {
  temp_dir dir;
  write_file(dir / "A.ZQ", make_log_record(sample_contact()));
  write_file(dir / "B.ZQ", make_log_record(sample_contact()));
  // Expansion would show in two ways: A* matches A.ZQ alone and would list it with status 0, while
  // *.ZQ would turn into two arguments.
  for (const char* pattern : {"*.ZQ", "?.ZQ", "*", "A*"}) {
    run_result r = run_logxfer(dir.path(), {pattern});
    EXPECT_EQ(r.status, 1) << pattern;
    EXPECT_EQ(r.out, "") << pattern;
    EXPECT_EQ(r.err, banner() + usage("Can't open input file => ", pattern)) << pattern;
  }
  // A blank must not split the name: MY and LOG.ZQ would be two arguments, and neither is a file
  // here.
  write_file(dir / "MY LOG.ZQ", make_log_record(sample_contact()));
  run_result blank = run_logxfer(dir.path(), {"MY LOG.ZQ"});
  EXPECT_EQ(blank.status, 0);
  EXPECT_EQ(blank.out, sample_line);
}

TEST(CommandLine, LogThatFailsToReadEndsTheRun) {
  // Reading a process's own memory from its start fails on Linux: a read error, not an end.
  if (windows_target() || !file_exists("/proc/self/mem")) {
    GTEST_SKIP() << "needs Linux's /proc/self/mem, whose first read fails";
  }
  temp_dir dir;
  run_result r = run_logxfer(dir.path(), {"/proc/self/mem"});
  // A failed read taken for the end of the file would look like an empty log, which ends with
  // status 0 and the closing text.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, banner() + usage("Can't read input file => ", "/proc/self/mem"));
}

TEST(Listing, OneLinePerRecordAndNothingElseOnStandardOutput) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", make_log_record(sample_contact()));
  run_result r = run_logxfer(dir.path(), {"LOG.ZQ"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, sample_line);
  EXPECT_EQ(r.err, banner() + closing());
}

TEST(Listing, EmptyLogAndSerialZeroRecordsGiveNoLines) {
  temp_dir dir;
  log_fields empty = sample_contact();
  empty.serial = 0;
  write_file(dir / "EMPTY.ZQ", "");
  write_file(dir / "ZEROS.ZQ", make_log_record(empty) + make_log_record(empty));
  log_fields second = sample_contact();
  second.serial = 13;
  // Serial 0 stands before, between and after the live records: a reader that stopped at the first
  // one would list nothing, and one that stopped at the second would lose serial 13.
  write_file(dir / "MIXED.ZQ", make_log_record(empty) + make_log_record(sample_contact()) +
                                   make_log_record(empty) + make_log_record(second) +
                                   make_log_record(empty));
  for (const char* name : {"EMPTY.ZQ", "ZEROS.ZQ"}) {
    run_result r = run_logxfer(dir.path(), {name});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err, banner() + closing()) << name;
  }
  run_result mixed = run_logxfer(dir.path(), {"MIXED.ZQ"});
  // The two records differ in the serial alone, so the second line is the sample line with its
  // first five characters, "   12", exchanged for "   13".
  EXPECT_EQ(mixed.out, sample_line + "   13" + sample_line.substr(5));
}

TEST(Listing, TrailingPieceShorterThanARecordIsPassedOver) {
  temp_dir dir;
  std::string whole = make_log_record(sample_contact());
  // Each piece is the start of a valid record, so listing it by mistake would add visible text
  // after the sample line.
  for (std::size_t piece : {1u, 2u, 63u}) {
    write_file(dir / "LOG.ZQ", whole + whole.substr(0, piece));
    run_result r = run_logxfer(dir.path(), {"LOG.ZQ"});
    EXPECT_EQ(r.status, 0) << piece;
    EXPECT_EQ(r.out, sample_line) << piece;
  }
}

// The log is binary: a CR LF pair or a Ctrl-Z inside a record is data, never a line end or the
// end of the file.
TEST(Listing, LogBytesThatLookLikeTextControlsAreData) {
  temp_dir dir;
  log_fields ctrl_z = sample_contact();
  ctrl_z.serial = 0x1A;  // stored as 1A 00
  log_fields cr_lf = sample_contact();
  cr_lf.band_code = 0x0A0D;  // stored as 0D 0A
  write_file(dir / "LOG.ZQ", make_log_record(ctrl_z) + make_log_record(cr_lf));
  run_result r = run_logxfer(dir.path(), {"LOG.ZQ"});
  EXPECT_EQ(r.status, 0);
  // Leaves out the serial and the band so that each can be set anew: 0x1A is listed as 26,
  // right-aligned in five columns, and 0x0A0D as 2573, which fills the four columns where the
  // sample has "14. ".
  const std::string after_serial = sample_line.substr(5, 20), after_band = sample_line.substr(29);
  EXPECT_EQ(r.out, "   26" + after_serial + "14. " + after_band +  //
                       "   12" + after_serial + "2573" + after_band);
}

TEST(Listing, RecordTextIsCopiedRawUpToItsFirstZeroByte) {
  temp_dir dir;
  log_fields high = sample_contact();
  high.name_field = "\x93\x63\x92\x86";  // a name in Shift_JIS
  log_fields with_lf = sample_contact();
  with_lf.remarks_head = "A\nB";
  log_fields with_zero = sample_contact();
  // The explicit length keeps the zero byte in the string; built from the literal alone, it would
  // end before it.
  with_zero.reports = std::string("59\0", 3);
  log_fields nothing = sample_contact();
  nothing.mode_letter = '\0';
  log_fields short_call = sample_contact();
  short_call.call_field = std::string("JX1\0", 4);
  write_file(dir / "LOG.ZQ", make_log_record(high) + make_log_record(with_lf) +
                                 make_log_record(with_zero) + make_log_record(nothing) +
                                 make_log_record(short_call));
  run_result r = run_logxfer(dir.path(), {"LOG.ZQ"});
  EXPECT_EQ(r.status, 0);
  const std::string head =
      "   12JX1ABC    9210211234"
      "14. ";
  // Where the zero stands decides how much is lost. In the reports it ends the whole line after
  // C59; as the mode letter it leaves nothing after the band. In the call it ends the call alone,
  // without padding, so the date follows JX1 at once. The LF inside the remarks comes out as CR
  // LF.
  EXPECT_EQ(r.out, head + "C599579\x93\x63\x92\x86  HELLO WORLD 1 J100101TAIL  \r\n" + head +
                       "C599579TARO  A\r\nB         1 J100101TAIL  \r\n" + head + "C59\r\n" + head +
                       "\r\n" +
                       "   12JX19210211234"
                       "14. C599579TARO  HELLO WORLD 1 J100101TAIL  \r\n");
}

TEST(StandardStreams, FullStandardOutputEndsTheRun) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", make_log_record(sample_contact()));
  run_options to_full;
  // This device can be opened but fails every write for lack of space, so the error has to be
  // noticed while the listing is written or flushed.
  to_full.stdout_path = "/dev/full";
  run_result r = run_logxfer(dir.path(), {"LOG.ZQ"}, to_full);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, banner() + usage("Can't write ", "standard output"));
}

TEST(StandardStreams, FullErrorStreamGivesStatus255) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", make_log_record(sample_contact()));
  run_options to_full;
  to_full.stderr_path = "/dev/full";
  run_result r = run_logxfer(dir.path(), {"LOG.ZQ"}, to_full);
  // The listing itself arrived whole, so this status tells a caller that the messages were lost,
  // not the records.
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, sample_line);
  // A run that has already failed keeps its status 1, although its usage text cannot be written
  // either.
  run_result usage_error = run_logxfer(dir.path(), {}, to_full);
  EXPECT_EQ(usage_error.status, 1);
}

TEST(StandardStreams, ErrorStreamToAFileKeepsEveryEscapeSequence) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", make_log_record(sample_contact()));
  run_options to_file;
  to_file.stderr_path = dir / "err.txt";
  run_result r = run_logxfer(dir.path(), {"LOG.ZQ"}, to_file);
  EXPECT_EQ(r.status, 0);
  // The same text as in a listing run without redirection: escape sequences are not dropped
  // because the stream is a file.
  EXPECT_EQ(read_file(dir / "err.txt"), banner() + closing());
}

}  // namespace
}  // namespace logxfer::testing
