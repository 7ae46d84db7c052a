// SPDX-License-Identifier: MIT
#include "database_bytes.h"
#include "hamlog/hamlog_db.h"
#include "hamlog_db_fixture.h"

namespace logxfer::testing {
namespace {

// Opens the database, appends records numbered first, first + 1, ..., finishes and closes it.
void append_run(const std::string& db, int first, int count) {
  // The loop runs no times when count is 0, so opening, finishing and closing alone must still
  // leave a complete file. Two tests below depend on that with n = 0.
  auto opened = open_hamlog_db(db);
  for (int r = first; r < first + count; ++r) append_hamlog_record(*opened, record_image(r));
  finish_hamlog_db(*opened);
  close_hamlog_db(*opened);
}

using AppendToNewDatabase = hamlog_db_test;

// The expected size is the template's plus 135 bytes a record. With n = 0 the file has just the
// template's size and already ends in the mark, so the mark is part of that size and is counted
// once, however many records go in before it.
TEST_F(AppendToNewDatabase, RecordsFollowTheHeaderWithMarkDateAndCount) {
  // 600 records fill the stream's buffer more than once.
  for (int n : {0, 1, 3, 600}) {
    SCOPED_TRACE(n);
    const std::string db = path("MOULOG" + std::to_string(n) + ".DBF");
    // Taken before the run and handed to is_today below, so that a run which crosses midnight can
    // still be judged by the date on which it began.
    const std::string date_before = today_stamp();
    append_run(db, 1, n);
    const std::string file = read_file(db);

    ASSERT_EQ(file.size(), hamlog_template_size + hamlog_record_size * n);
    EXPECT_EQ(file[0], 0x03);
    EXPECT_TRUE(is_today(file.substr(1, 3), date_before));
    EXPECT_EQ(le32_at(file, 4), static_cast<std::uint32_t>(n));
    // Bytes 1 to 3 hold the date and 4 to 7 the count, both checked above; from byte 8 on the
    // header must be the template's own.
    EXPECT_EQ(file.substr(8, hamlog_header_length - 8),
              template_bytes.substr(8, hamlog_header_length - 8))
        << "the header beyond byte 7";
    // ASSERT_EQ leaves the test at the first record that differs, so one shifted byte does not
    // give 600 failures.
    for (int r = 1; r <= n; ++r) {
      ASSERT_EQ(
          file.substr(hamlog_header_length + hamlog_record_size * (r - 1), hamlog_record_size),
          record_text(r))
          << "record " << r;
    }
    EXPECT_EQ(file.back(), '\x1a');
  }
}

TEST_F(AppendToNewDatabase, ErrorStreamShowsCreateAppendCountersAndTheEndOfTheCounterLine) {
  for (int n : {0, 3}) {
    SCOPED_TRACE(n);
    // The stream keeps what earlier runs wrote, so its text up to here is cut off before the
    // comparison.
    const std::string before = error_stream();
    const std::string db = path("MOULOG" + std::to_string(n) + ".DBF");
    append_run(db, 1, n);
    EXPECT_EQ(error_stream().substr(before.size()), status_line(status::create, db) +
                                                        status_line(status::append, db) +
                                                        counters(1, n) + end_of_counters);
  }
}

using AppendToExistingDatabase = hamlog_db_test;

// The new records go behind the counted ones, over whatever lies there, and the mark behind
// them; the file is never shortened, and only header bytes 1 to 7 change.
TEST_F(AppendToExistingDatabase, RecordsGoBehindTheCountedOnes) {
  // Longer than what is appended to it: three records and a mark take 406 bytes of the 1001-byte
  // tail, and 595 bytes of junk must stay behind them.
  const std::string junk(1000, 'J');
  struct {
    const char* what;
    db_description existing;
    int appended;
  } cases[] = {
      {"old mark written over", {.record_count = 2}, 3},
      {"junk beyond the new mark stays", {.record_count = 2, .tail = "\x1a" + junk}, 3},
      {"records reach past the junk", {.record_count = 1, .tail = "\x1aJUNK"}, 2},
      {"uncounted records written over", {.record_count = 1, .records = 4}, 1},
      {"no end-of-file mark", {.record_count = 2, .tail = ""}, 1},
      {"nothing appended rewrites the mark", {.record_count = 4, .tail = "XJUNK"}, 0},
      {"longer header followed", {.header_length = 577, .record_count = 1}, 2},
      {"longer header, no records", {.header_length = 577, .tail = "\x1a" + junk}, 1},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string db = path("MOULOG" + std::to_string(++run) + ".DBF");
    const std::string old_file = make_db(c.existing);
    write_file(db, old_file);
    const std::string date_before = today_stamp();
    const std::size_t err_before = error_stream().size();

    append_run(db, 100, c.appended);

    std::string expected = old_file;
    std::string written;
    for (int r = 100; r < 100 + c.appended; ++r) written += record_text(r);
    written += '\x1a';
    // The place comes from the header length the file itself states: 577 + 135 * 1 = 712 for
    // "longer header followed".
    const std::size_t at = c.existing.header_length + 135u * c.existing.record_count;
    // Grows the image where the new bytes pass its end and never cuts it, so that old bytes beyond
    // the new mark stay in the expectation.
    if (expected.size() < at + written.size()) expected.resize(at + written.size());
    expected.replace(at, written.size(), written);
    expected.replace(4, 4, count_bytes(c.existing.record_count + c.appended));

    const std::string file = read_file(db);
    EXPECT_TRUE(is_today(file.substr(1, 3), date_before));
    // The date was checked on its own just above; copying it from the result lets all the other
    // bytes be compared at once.
    expected.replace(1, 3, file.substr(1, 3));
    EXPECT_EQ(file, expected);
    // An existing file gives no create line, and the counters start at 1 although the records are
    // numbered from 100: they count this run's records.
    EXPECT_EQ(error_stream().substr(err_before),
              status_line(status::append, db) + counters(1, c.appended) + end_of_counters);
  }
}

TEST_F(AppendToExistingDatabase, RecordCountCarriesIntoItsHigherBytes) {
  // 255 + 1 is 256, bytes 00 01 00 00, and 65535 + 1 is 65536, bytes 00 00 01 00, lowest byte
  // first.
  struct {
    std::uint32_t old_count;
    unsigned char bytes[4];
  } cases[] = {{255, {0x00, 0x01, 0x00, 0x00}}, {65535, {0x00, 0x00, 0x01, 0x00}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old_count);
    const std::string db = path("MOULOG" + std::to_string(c.old_count) + ".DBF");
    write_file(db, make_db({.record_count = c.old_count}));
    append_run(db, 1, 1);
    const std::string file = read_file(db);
    EXPECT_EQ(file.substr(4, 4), std::string(reinterpret_cast<const char*>(c.bytes), 4));
    // The rest of the file is taken without a length, so a byte too many behind the mark fails as
    // well.
    EXPECT_EQ(file.substr(hamlog_header_length + hamlog_record_size * std::size_t{c.old_count}),
              record_text(1) + "\x1a");
  }
}

using OpenHamlogDbRefusing = hamlog_db_test;

// A file that is not a database of 135-byte records, or whose counted records do not all lie in
// the file, is refused before anything is written and before the "Append:" line.
TEST_F(OpenHamlogDbRefusing, FileThatIsNotAHamlogDatabaseIsLeftAsItWas) {
  // The file cut short lacks one byte of its second record; one that ends exactly with its last
  // record is accepted in the append test above. In the last case 0xFFFFFFFF * 135, kept in 32
  // signed bits, would be -135 and seem to fit.
  struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"eleven bytes", make_db({}).substr(0, 11)},
      {"a text file", "100101 Sapporo-shi\r\n100102 Hakodate-shi\r\n"},
      {"record length 35", make_db({.record_length = 35})},
      {"record length 136", make_db({.record_length = 136})},
      {"header length 544", make_db({.header_length = 544})},
      {"header length 0", make_db({.header_length = 0})},
      {"count beyond the end", make_db({.record_count = 3, .records = 2})},
      {"last counted record cut short",
       make_db({.record_count = 2, .tail = ""})
           .substr(0, hamlog_header_length + 2 * hamlog_record_size - 1)},
      {"count whose record bytes pass 32 bits",
       make_db({.record_count = 0xFFFFFFFF, .records = 0})},
  };
  int run = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string db = path("NOTADB" + std::to_string(++run) + ".DBF");
    write_file(db, c.bytes);
    const std::size_t err_before = error_stream().size();
    const fatal_error e = fatal_error_of([&] { open_hamlog_db(db); });
    // The message ends in a blank, and the file's name is carried apart from it in e.name.
    EXPECT_EQ(dos_message(e), "Not a HAMLOG database ");
    EXPECT_EQ(e.name, db);
    EXPECT_EQ(read_file(db), c.bytes);
    EXPECT_EQ(error_stream().size(), err_before) << "something was shown";
  }
}

}  // namespace
}  // namespace logxfer::testing
