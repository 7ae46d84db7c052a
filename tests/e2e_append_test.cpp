// SPDX-License-Identifier: MIT
// Append mode and append-and-rewrite mode, as a user sees them: every byte of the error stream
// and of every file the run leaves.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "database_bytes.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

using fixtures::log_fields;
using fixtures::make_log_record;

// The file of a HAMLOG database without records, from the published figures of its layout.
std::string empty_database() {
  // The length is given because the literal holds zero bytes, at which a plain C string would end.
  // Bytes 1 to 3 are the date, 4 to 7 the record count, 8 and 9 the header length and 10 and 11
  // the record length, low byte first: 0x0221 is 545 and 0x0087 is 135.
  std::string db("\x03\x5c\x05\x03\0\0\0\0\x21\x02\x87\0", 12);
  // Fills the header up to 32 bytes. With 16 descriptors of 32 bytes and the 0x0d that ends them,
  // this gives the 545 bytes stated above.
  db += std::string(20, '\0');
  // Each address is the one before it plus the length before it: CALLS at 0x0D with 6 bytes puts
  // POTBL at 0x13. The lengths add up to 134, and the deletion flag in front of each record makes
  // 135. A changed length therefore moves every later address and the record length.
  struct {
    const char* name;
    unsigned char length;
    unsigned char address;
  } fields[] = {
      {"CALLS", 6, 0x0D}, {"POTBL", 3, 0x13}, {"DATE", 6, 0x16}, {"TIME", 5, 0x1C},
      {"HIS", 3, 0x21},   {"MY", 3, 0x24},    {"FREQ", 4, 0x27}, {"MODE", 3, 0x2B},
      {"CODE", 6, 0x2E},  {"NAME", 12, 0x34}, {"QTH", 28, 0x40}, {"GLID", 6, 0x5C},
      {"QSL", 1, 0x62},   {"RMKS", 46, 0x63}, {"SEND", 1, 0x91}, {"RCV", 1, 0x92},
  };
  for (const auto& f : fields) {
    std::string d(32, '\0');
    // Replaces as many bytes as it inserts, so the descriptor stays 32 bytes long and the name
    // keeps its zero padding.
    d.replace(0, std::strlen(f.name), f.name);
    d[11] = 'C';
    d[12] = static_cast<char>(f.address);
    d[14] = '\x91';
    d[15] = '\x67';
    d[16] = static_cast<char>(f.length);
    d[20] = '\x01';
    db += d;
  }
  // The 0x0d closes the descriptors and belongs to the header; the 0x1a is the end-of-file mark,
  // at offset 545 while there are no records.
  return db + "\x0d\x1a";
}

// A database as the converter leaves it: header date and count, records, end-of-file mark.
std::string database(const std::string& date, std::uint32_t count, const std::string& records) {
  // The count is written as given and not taken from the records, so a test can build a header
  // that disagrees with its file. Otherwise the caller must keep the two in step. The size is 545
  // + 135 for each record + 1.
  std::string db = empty_database();
  db.replace(1, 3, date);
  db.replace(4, 4, count_bytes(count));
  // Drops the mark of the empty database, so that the records start right after the header and one
  // mark follows them.
  db.pop_back();
  return db + records + "\x1a";
}

// The database record of contact(serial, call, area).
std::string record(const std::string& calls, const std::string& area, const std::string& qth) {
  // The pieces follow the field order after a blank deletion flag. The call and the area must be 6
  // characters each, or every later field shifts. The town may have at most 28, since the unsigned
  // subtraction below would wrap. The remarks are 11 + 29 + 6 = 46 characters, and the last two
  // are SEND and RCV.
  return " " + calls + "   9210211234J599579" + "14. CW " + area + "TARO        " + qth +
         std::string(28 - qth.size(), ' ') + std::string(6, ' ') + "J" + "HELLO WORLD" +
         std::string(29, ' ') + "TAIL  " + " *";
}

// Gives each test a directory of its own with a station log and an ordered text table, but no
// database. GoogleTest builds a new fixture for every test, so changed files and options don't
// carry over to the next one.
class Append : public ::testing::Test {
 protected:
  void SetUp() override {
    // Four log records give three database records: the one with serial 0 is left out, and it
    // stands second to show that the run goes on past it. The area 999999 has no town in the
    // table.
    write_file(dir / "LOG.ZQ", make_log_record(contact(1, "JX1ABC", "100102")) +
                                   make_log_record(contact(0, "JX1ZZZ", "100101")) +
                                   make_log_record(contact(2, "JX2DEF", "100101")) +
                                   make_log_record(contact(3, "JX3GHI", "999999")));
    write_file(dir / "ALLJA.TXT", two_areas::text());
    options.env["TMP"] = std::nullopt;
  }
  // Options are read at the call, so a test sets them before it runs the program. File names in
  // the arguments are relative to the test's directory.
  run_result run(const std::vector<std::string>& args) {
    return run_logxfer(dir.path(), args, options);
  }
  // What the log of SetUp must become, in log order. The contact whose area is not in the table is
  // still appended, with a blank town.
  const std::string three_records = record("JX1ABC", "100102", "OTHER TOWN") +
                                    record("JX2DEF", "100101", "SAMPLE CITY") +
                                    record("JX3GHI", "999999", "");
  temp_dir dir;
  run_options options;
};

TEST_F(Append, CreatesTheDatabaseAndAppendsEveryRecord) {
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) +
                       status_line(status::create, "MOULOG.DBF") + append_lines("MOULOG.DBF", 3) +
                       closing());
  std::string db = read_file(dir / "MOULOG.DBF");
  // The template size already includes one end-of-file mark, which moves behind the records, so
  // each record adds just its own length: 546 + 3 * 135 = 951.
  EXPECT_EQ(db.size(), hamlog_template_size + 3 * hamlog_record_size);
  EXPECT_EQ(db, database(today_stamp(), 3, three_records));
}

// The place to append at must come from the header's count, not from the file's size or its last
// mark. With one old record it is 545 + 135 = 680, where the old mark stands.
TEST_F(Append, ExistingDatabaseGetsRecordsOverItsMarkAndKeepsWhatLiesBeyond) {
  const std::string old_records = record("JX9OLD", "100101", "SAMPLE CITY");
  // Holds a second mark and is longer than the new data, so that both a search for the last mark
  // and a cut at the new end would show.
  const std::string junk = std::string(hamlog_record_size, 'X') + "\x1a" + std::string(300, 'Y');
  std::string old_db = database("\x63\x0c\x1f", 1, old_records) + junk;
  write_file(dir / "MOULOG.DBF", old_db);
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            banner() + table_lines("ALLJA.TXT", 2) + append_lines("MOULOG.DBF", 3) + closing());
  std::string expected = database(today_stamp(), 4, old_records + three_records);
  // The argument is evaluated before the string grows, so the tail starts at the new end. The old
  // file has 681 + 436 = 1117 bytes and the new content 1086, which leaves the last 31 bytes of
  // junk in place.
  expected += old_db.substr(expected.size());
  EXPECT_EQ(read_file(dir / "MOULOG.DBF"), expected);
}

// With no record to append the header is still stamped: the date changes from 31 December 1999
// (0x63, 0x0c, 0x1f as years since 1900, month and day) to today's, while the count stays 0.
TEST_F(Append, EmptyLogStillFinishesTheDatabase) {
  write_file(dir / "LOG.ZQ", make_log_record(contact(0, "JX1ZZZ", "100101")));
  write_file(dir / "MOULOG.DBF", database("\x63\x0c\x1f", 0, ""));
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            banner() + table_lines("ALLJA.TXT", 2) + append_lines("MOULOG.DBF", 0) + closing());
  EXPECT_EQ(read_file(dir / "MOULOG.DBF"), database(today_stamp(), 0, ""));
}

// A fourth argument names the file for the table put in order. The table is written before the
// database is created, and the look-ups give the same towns as with an ordered table.
TEST_F(Append, RewriteModeSortsAndWritesAnUnorderedTextTable) {
  write_file(dir / "ALLJA.TXT", two_areas::unordered_text());
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF", "NEW.TXT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            banner() + table_lines("ALLJA.TXT", 2) + status_line(status::scramble, "ALLJA.TXT") +
                status_line(status::sort, "ALLJA.TXT") + status_line(status::write, "NEW.TXT") +
                counters(1, 2) + end_of_counters + status_line(status::create, "MOULOG.DBF") +
                append_lines("MOULOG.DBF", 3) + closing());
  EXPECT_EQ(read_file(dir / "NEW.TXT"), two_areas::text());
  EXPECT_EQ(read_file(dir / "MOULOG.DBF"), database(today_stamp(), 3, three_records));
}

// The new file is written only if a text table had to be sorted. Here the fourth argument changes
// nothing, and the messages are those of a run with three.
TEST_F(Append, RewriteModeLeavesAnOrderedTextTableAlone) {
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF", "NEW.TXT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) +
                       status_line(status::create, "MOULOG.DBF") + append_lines("MOULOG.DBF", 3) +
                       closing());
  EXPECT_FALSE(file_exists(dir / "NEW.TXT"));
}

// A dBASE table is written as text even though no sorting is reported for it, unlike an ordered
// text table.
TEST_F(Append, RewriteModeAlwaysWritesTheDbaseForm) {
  write_file(dir / "ALLJA.DBF", two_areas::dbase());
  run_result r = run({"LOG.ZQ", "ALLJA.DBF", "MOULOG.DBF", "NEW.TXT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, banner() + status_line(status::read, "ALLJA.DBF") + counters(1, 2) +
                       end_of_counters + status_line(status::write, "NEW.TXT") + counters(1, 2) +
                       end_of_counters + status_line(status::create, "MOULOG.DBF") +
                       append_lines("MOULOG.DBF", 3) + closing());
  // The dBASE form pads each name with blanks to its field's width.
  EXPECT_EQ(read_file(dir / "NEW.TXT"), two_areas::padded_text());
}

// The dBASE table is used because it always leads to a write. The refusal comes after the write is
// announced and before the database is touched, so the run's three files must all keep their
// bytes.
TEST_F(Append, RewriteNeverWritesOverTheRunsOwnFiles) {
  const std::string table = two_areas::dbase();
  const std::string old_db = database("\x63\x0c\x1f", 0, "");
  const std::string log = read_file(dir / "LOG.ZQ");
  // The same files under other names too.
  const std::string dir_name = dir.path().substr(dir.path().rfind('/') + 1);
  // Two plain names and two detours, one through the current directory and one through the parent,
  // so comparing the names as text would miss the last two.
  const std::vector<std::string> new_paths = {"MOULOG.DBF", "ALLJA.DBF", "./LOG.ZQ",
                                              "../" + dir_name + "/MOULOG.DBF"};
  for (const std::string& new_path : new_paths) {
    SCOPED_TRACE(new_path);
    // Both files are written anew for each path, so damage done in one case can't spill over into
    // the next.
    write_file(dir / "ALLJA.DBF", table);
    write_file(dir / "MOULOG.DBF", old_db);
    run_result r = run({"LOG.ZQ", "ALLJA.DBF", "MOULOG.DBF", new_path});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, banner() + status_line(status::read, "ALLJA.DBF") + counters(1, 2) +
                         end_of_counters + status_line(status::write, new_path) +
                         usage("Can't open ", new_path));
    EXPECT_EQ(read_file(dir / "ALLJA.DBF"), table);
    EXPECT_EQ(read_file(dir / "MOULOG.DBF"), old_db);
    EXPECT_EQ(read_file(dir / "LOG.ZQ"), log);
  }
}

// The table is still sorted in memory, as the right towns in the database show, but the result is
// not saved.
TEST_F(Append, ThreeArgumentsNeverWriteANewTableFile) {
  write_file(dir / "ALLJA.TXT", two_areas::unordered_text());
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(read_file(dir / "MOULOG.DBF"), database(today_stamp(), 3, three_records));
  // The log, the table and the database are the three entries. The iterator skips the dot entries,
  // so a temporary file left behind would also be counted.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// The messages show the order of the steps: a missing log ends the run before the table is
// announced, and a missing table ends it before the database is created.
TEST_F(Append, FailuresBeforeTheDatabaseNeverTouchIt) {
  run_result no_log = run({"NOPE.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  EXPECT_EQ(no_log.status, 1);
  EXPECT_EQ(no_log.err, banner() + usage("Can't open input file => ", "NOPE.ZQ"));
  run_result no_table = run({"LOG.ZQ", "NOPE.TXT", "MOULOG.DBF"});
  EXPECT_EQ(no_table.status, 1);
  EXPECT_EQ(no_table.err,
            banner() + status_line(status::read, "NOPE.TXT") + usage("Can't open ", "NOPE.TXT"));
  EXPECT_FALSE(file_exists(dir / "MOULOG.DBF"));
}

// Each case fails in a different way, and the refusal comes before any line about creating or
// appending.
TEST_F(Append, FilesThatAreNoHamlogDatabaseAreRefusedUntouched) {
  std::string wrong_record_length = database("\x63\x0c\x1f", 0, "");
  // Changes the low byte of the record length from 135 to 134.
  wrong_record_length[10] = '\x86';
  std::string short_header = database("\x63\x0c\x1f", 0, "");
  // Changes the low byte of the header length, 0x0221 to 0x0220, which is 544.
  short_header[8] = '\x20';
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"text file", "just some text\r\n"},
      {"eleven bytes", empty_database().substr(0, 11)},
      {"station log", make_log_record(contact(1, "JX1ABC", "100101"))},
      {"record length 134", wrong_record_length},
      {"header length 544", short_header},
      {"count beyond the end", database("\x63\x0c\x1f", 2, record("JX9OLD", "100101", "X"))},
  };
  for (const auto& c : cases) {
    write_file(dir / "MOULOG.DBF", c.bytes);
    run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) +
                         usage("Not a HAMLOG database ", "MOULOG.DBF"))
        << c.what;
    EXPECT_EQ(read_file(dir / "MOULOG.DBF"), c.bytes) << c.what;
  }
}

TEST_F(Append, DirectoryAsDatabaseCannotBeCreated) {
  std::filesystem::create_directory(dir / "MOULOG.DBF");
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) +
                       status_line(status::create, "MOULOG.DBF") +
                       usage("Can't create ", "MOULOG.DBF"));
}

TEST_F(Append, ReadOnlyDatabaseIsNotWritten) {
  if (windows_target() && geteuid() == 0) {
    GTEST_SKIP() << "under Wine the program runs as root, whom permission bits do not stop";
  }
  const std::string old_db = database("\x63\x0c\x1f", 0, "");
  write_file(dir / "MOULOG.DBF", old_db);
  // The other user must be able to enter and write to the directory, so that only the database's
  // own permission bits stand in the way. Deleting and recreating the file would then be possible,
  // and the comparison at the end would catch it.
  std::filesystem::permissions(dir.path(), std::filesystem::perms::all);
  std::filesystem::permissions(dir / "MOULOG.DBF", std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
  options.unprivileged = true;
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) +
                       status_line(status::create, "MOULOG.DBF") +
                       usage("Can't create ", "MOULOG.DBF"));
  EXPECT_EQ(read_file(dir / "MOULOG.DBF"), old_db);
}

// The database must get back its old length, header and mark after a failed append, whichever
// write fails.
TEST_F(Append, FullDiskLeavesTheDatabaseAsItWas) {
  const std::string old_records = record("JX9OLD", "100101", "SAMPLE CITY");
  const std::string old_db = database("\x63\x0c\x1f", 1, old_records);
  struct {
    const char* what;
    long limit;
  } cases[] = {
      {"record write", static_cast<long>(old_db.size() + hamlog_record_size)},
      {"end-of-file mark", static_cast<long>(old_db.size() - 1 + 3 * hamlog_record_size)},
  };
  for (const auto& c : cases) {
    write_file(dir / "MOULOG.DBF", old_db);
    options.file_size_limit = c.limit;
    run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) +
                         status_line(status::append, "MOULOG.DBF") + counters(1, 3) +
                         usage("File write err", ""))
        << c.what;
    EXPECT_EQ(read_file(dir / "MOULOG.DBF"), old_db) << c.what;
  }
}

TEST_F(Append, FullDiskWhileCreatingRemovesThePartDatabase) {
  // Less than the 546 bytes of an empty database, so the creation itself fails partway.
  options.file_size_limit = 500;
  run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) +
                       status_line(status::create, "MOULOG.DBF") +
                       usage("Can't create ", "MOULOG.DBF"));
  EXPECT_FALSE(file_exists(dir / "MOULOG.DBF"));
}

// A database that is the station log itself, under any name, would read back every record
// appended to it and grow without end: it is refused before anything is written to it.
TEST_F(Append, StationLogNamedAsTheDatabaseIsRefused) {
  const std::string old_db = database("\x63\x0c\x1f", 1, record("JX9OLD", "100101", "X"));
  write_file(dir / "MOULOG.DBF", old_db);
  // A hard link is the same file under an unrelated name, which no comparison of paths can reveal.
  std::filesystem::create_hard_link(dir / "MOULOG.DBF", dir / "LINKED.ZQ");
  struct {
    const char* log;
    const char* database;
    std::string stdin_path;
  } cases[] = {
      {"MOULOG.DBF", "MOULOG.DBF", ""},
      {"./MOULOG.DBF", "MOULOG.DBF", ""},
      {"LINKED.ZQ", "MOULOG.DBF", ""},
      {"MOULOG.DBF", "LINKED.ZQ", ""},
      // Standard input read from the database: the log is the database through a descriptor.
      {"/dev/stdin", "MOULOG.DBF", dir / "MOULOG.DBF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.log << " and " << c.database);
    if (windows_target() && !c.stdin_path.empty()) continue;  // no /dev/stdin there
    options.stdin_path = c.stdin_path;
    run_result r = run({c.log, "ALLJA.TXT", c.database});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) + usage("Can't open ", c.database));
    EXPECT_EQ(read_file(dir / "MOULOG.DBF"), old_db);
  }
}

// The database must be a plain file: a FIFO would be read from for ever, a device written to
// without a trace. Each is refused before it is read from.
TEST_F(Append, DatabaseThatIsNoPlainFileIsRefused) {
  std::vector<std::string> names;
  if (windows_target()) {
    names = {"NUL"};
  } else {
    ASSERT_EQ(mkfifo((dir / "FIFO.DBF").c_str(), 0666), 0);
    // Binding creates the socket's file, and closing the descriptor leaves it there, so the run
    // meets a socket that nobody serves.
    const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socket_path = dir / "SOCKET.DBF";
    // The path must fit with its closing zero, which the copy below includes; a long temporary
    // directory fails here instead of overrunning the address.
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
    ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(listening);
    names = {"FIFO.DBF", "SOCKET.DBF", "/dev/null"};
  }
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // Nothing writes to the FIFO, so a run that waited for data from it would hang rather than
    // return.
    run_result r = run({"LOG.ZQ", "ALLJA.TXT", name});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              banner() + table_lines("ALLJA.TXT", 2) + usage("Not a HAMLOG database ", name));
  }
}

// A station log that is a FIFO, or standard input from a pipe, is read once, from its start to
// its end.
TEST_F(Append, StationLogFromAFifoOrAPipeIsReadOnce) {
  if (windows_target()) GTEST_SKIP() << "FIFOs and /dev/stdin are POSIX files";
  const std::string log = read_file(dir / "LOG.ZQ");
  const std::string fifo = dir / "LOG.FIFO";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  for (bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "standard input from a pipe" : "a FIFO by its name");
    // Each round has to start without a database, or the second would append to the records of the
    // first.
    std::filesystem::remove(dir / "MOULOG.DBF");
    run_result r;
    if (piped) {
      options.stdin_pipe = log;
      r = run({"/dev/stdin", "ALLJA.TXT", "MOULOG.DBF"});
      options.stdin_pipe.reset();
    } else {
      // The writer's open waits for the run's; the log ends when the writer closes it.
      std::thread writer([&] { write_file(fifo, log); });
      r = run({"LOG.FIFO", "ALLJA.TXT", "MOULOG.DBF"});
      // The thread must be joined before it goes out of scope, as destroying a joinable thread
      // ends the whole test program.
      writer.join();
    }
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir / "MOULOG.DBF"), database(today_stamp(), 3, three_records));
  }
}

// Bytes of a file that is too large to read whole.
std::string bytes_at(const std::string& path, std::uint64_t offset, std::size_t n) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

// The record count is 32-bit. A database whose header counts 4,294,967,294 records (a sparse
// file of 580 GB) takes one more; a second would make the count wrap to 0, and the run ends with
// "File write err" before it is written, the database as it found it.
TEST_F(Append, RecordCountStopsBeforeItWraps) {
  const std::uint32_t count = 4294967294u;
  // The count is widened before the multiplication, as the product, 579,820,584,690, doesn't fit
  // in 32 bits.
  const std::uint64_t records_end =
      hamlog_header_length + std::uint64_t{count} * hamlog_record_size;
  // Cuts off the mark, which has to stand behind the counted records and is added there below.
  const std::string header = database("\x63\x0c\x1f", count, "").substr(0, hamlog_header_length);
  const std::string db = dir / "MOULOG.DBF";
  struct {
    int records;
    int status;
  } cases[] = {{1, 0}, {2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.records);
    write_file(db, header);
    // Extends the file without writing the records, which read back as zeros.
    std::filesystem::resize_file(db, records_end);
    std::ofstream(db, std::ios::binary | std::ios::app) << '\x1a';
    std::string log;
    for (int i = 1; i <= c.records; ++i) {
      // Serials start at 1, since a contact with serial 0 would not be appended.
      log += make_log_record(contact(static_cast<std::int16_t>(i), "JX1ABC", "100101"));
    }
    write_file(dir / "LOG.ZQ", log);
    run_result r = run({"LOG.ZQ", "ALLJA.TXT", "MOULOG.DBF"});
    EXPECT_EQ(r.status, c.status);
    if (c.status == 0) {
      // One record of 135 bytes and the mark, counted from where the old mark stood.
      EXPECT_EQ(std::filesystem::file_size(db), records_end + 136);
      EXPECT_EQ(bytes_at(db, 4, 4), "\xff\xff\xff\xff");
      // Asks for one byte more than the 136 expected, so anything behind the mark would make the
      // comparison fail.
      EXPECT_EQ(bytes_at(db, records_end, 137), record("JX1ABC", "100101", "SAMPLE CITY") + "\x1a");
    } else {
      // The first record is counted before the second is refused, so the checks below prove that
      // it was taken back: the size, the header with its old date, and the old mark right behind
      // the last zero record.
      EXPECT_EQ(r.err, banner() + table_lines("ALLJA.TXT", 2) +
                           status_line(status::append, "MOULOG.DBF") + counters(1, 1) +
                           usage("File write err", ""));
      EXPECT_EQ(std::filesystem::file_size(db), records_end + 1);
      EXPECT_EQ(bytes_at(db, 0, hamlog_header_length), header);
      EXPECT_EQ(bytes_at(db, records_end - hamlog_record_size, hamlog_record_size + 2),
                std::string(hamlog_record_size, '\0') + "\x1a");
    }
    std::filesystem::remove(db);
  }
}

}  // namespace
}  // namespace logxfer::testing
