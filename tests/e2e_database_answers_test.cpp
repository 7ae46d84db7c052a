// SPDX-License-Identifier: MIT
// What the runs answer for a database that is not what they need: a folder, an empty file, a
// header that does not lead to its records, records that are no contacts. The option runs say
// which file and why in one line, the dry run answers as the append does, and a run without
// options keeps its DOS wording.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "database_bytes.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_template.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

// A database of n records of zero bytes, as a program that sized the file but never filled it
// leaves it.
std::string zeroed_database(std::uint32_t n) {
  std::string db = template_bytes.substr(0, hamlog_header_length);
  db.replace(dbase_count_offset, dbase_count_size, count_bytes(n));
  return db + std::string(std::size_t{n} * hamlog_record_size, '\0') + "\x1a";
}

// A database of one record whose header length points one byte into that record.
std::string shifted_database() {
  std::string db = template_bytes.substr(0, hamlog_header_length);
  db.replace(dbase_count_offset, dbase_count_size, count_bytes(1));
  put_le16(db.data() + dbase_header_length_offset, hamlog_header_length + 1);
  std::string record(hamlog_record_size, ' ');
  std::memcpy(&record[hamlog_field_place("CALLS").offset], "JH0AAA", 6);
  std::memcpy(&record[hamlog_field_place("DATE").offset], "240102", 6);
  std::memcpy(&record[hamlog_field_place("TIME").offset], "1234J", 5);
  return db + record + "\x1a";
}

TEST(DatabaseAnswers, OptionRunsNameTheDatabaseAndTheTrueReason) {
  const std::string log = fixtures::make_station_log({sample_contact()});
  struct {
    const char* what;
    std::vector<std::string> args;
    int db_kind;  // 0 a folder, 1 an empty file, 2 the shifted database
    int status;
    std::string err;
    std::size_t db_size_after;  // for a file
  } cases[] = {
      {"a folder",
       {"--append", "LOG.ZQ", "M.DBF"},
       0,
       1,
       "logxfer: cannot update M.DBF: Is a directory\n",
       0},
      {"a folder, dry run",
       {"--append", "--dry-run", "LOG.ZQ", "M.DBF"},
       0,
       1,
       "logxfer: cannot update M.DBF: Is a directory\n",
       0},
      {"a folder as the input",
       {"--csv", "M.DBF"},
       0,
       1,
       "logxfer: cannot open M.DBF: Is a directory\n",
       0},
      {"an empty file, dry run",
       {"--append", "--dry-run", "LOG.ZQ", "M.DBF"},
       1,
       0,
       "logxfer: 1 contact would be appended to M.DBF (a dry run: nothing was written)\n",
       0},
      // No PC-9801 "Create:" line in an option run.
      {"an empty file",
       {"--append", "LOG.ZQ", "M.DBF"},
       1,
       0,
       "logxfer: 1 contact appended to M.DBF\n",
       hamlog_template_size + hamlog_record_size},
      {"a header length inside the first record",
       {"--append", "LOG.ZQ", "M.DBF"},
       2,
       1,
       "logxfer: not a HAMLOG database: M.DBF\n",
       shifted_database().size()},
      {"the same, dry run",
       {"--append", "--dry-run", "LOG.ZQ", "M.DBF"},
       2,
       1,
       "logxfer: not a HAMLOG database: M.DBF\n",
       shifted_database().size()},
      {"the same as the input",
       {"--adif", "M.DBF"},
       2,
       1,
       "logxfer: not a HAMLOG database: M.DBF\n",
       shifted_database().size()},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    write_file(dir / "LOG.ZQ", log);
    if (c.db_kind == 0) std::filesystem::create_directory(dir / "M.DBF");
    if (c.db_kind == 1) write_file(dir / "M.DBF", "");
    if (c.db_kind == 2) write_file(dir / "M.DBF", shifted_database());
    const run_result r = run_logxfer(dir.path(), c.args);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.err, native(c.err)) << c.what;
    if (c.db_kind != 0) {
      EXPECT_EQ(read_file(dir / "M.DBF").size(), c.db_size_after) << c.what;
    }
  }
}

TEST(DatabaseAnswers, AReadOnlyDatabaseIsRefusedByTheAppendAndItsDryRunAlike) {
  if (windows_target() && geteuid() == 0) {
    GTEST_SKIP() << "under Wine the program runs as root, whom permission bits do not stop";
  }
  namespace fs = std::filesystem;
  temp_dir dir;
  write_file(dir / "LOG.ZQ", fixtures::make_station_log({sample_contact()}));
  const std::string db = template_bytes;
  write_file(dir / "M.DBF", db);
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir / "LOG.ZQ", fs::perms::owner_read | fs::perms::others_read);
  fs::permissions(dir / "M.DBF", fs::perms::owner_read | fs::perms::others_read);
  run_options options;
  options.unprivileged = true;
  for (bool dry_run : {false, true}) {
    std::vector<std::string> args = {"--append", "LOG.ZQ", "M.DBF"};
    if (dry_run) args.push_back("--dry-run");
    const run_result r = run_logxfer(dir.path(), args, options);
    EXPECT_EQ(r.status, 1) << dry_run;
    EXPECT_EQ(r.err,
              native("logxfer: cannot update M.DBF: " + std::string(std::strerror(EACCES)) + "\n"))
        << dry_run;
  }
  EXPECT_EQ(read_file(dir / "M.DBF"), db);
}

TEST(DatabaseAnswers, APositionalAppendRefusesAHeaderThatDoesNotLeadToItsRecords) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", fixtures::make_station_log({sample_contact()}));
  write_file(dir / "ALLJA.TXT", "100101SAMPLE CITY\r\n");
  write_file(dir / "S.DBF", shifted_database());
  const run_result r = run_logxfer(dir.path(), {"LOG.ZQ", "ALLJA.TXT", "S.DBF"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.ends_with(usage("Not a HAMLOG database ", "S.DBF"))) << r.err;
  EXPECT_EQ(read_file(dir / "S.DBF"), shifted_database());
}

TEST(DatabaseAnswers, ZeroedRecordsAreSkippedAndToldNotAppended) {
  temp_dir dir;
  write_file(dir / "Z.DBF", zeroed_database(1000));
  run_result r = run_logxfer(dir.path(), {"--append", "Z.DBF", "M.DBF", "--report", "r.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, native("logxfer: 0 contacts appended to M.DBF; 1000 records skipped (1000 no "
                          "CALLS)\n"));
  EXPECT_EQ(count_of(read_file(dir / "M.DBF")), 0u);
  EXPECT_TRUE(read_file(dir / "r.csv")
                  .starts_with(dos("number,call,date,time,what\n"
                                   "1,,,,skipped: no CALLS\n")));

  r = run_logxfer(dir.path(), {"--csv", "Z.DBF", "-o", "z.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(native("logxfer: 1000 records of Z.DBF skipped")), std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(dir / "z.csv"), "");
}

}  // namespace
}  // namespace logxfer::testing
