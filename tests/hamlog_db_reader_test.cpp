// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_db_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "formatted_reading.h"
#include "hamlog/hamlog_contact.h"
#include "hamlog_db_fixture.h"

namespace logxfer {
namespace {

using testing::db_description;
using testing::make_db;
using testing::record_text;
using testing::write_file;

// The records a reader skipped, each as "number call|date|time why"; the deleted ones counted.
struct skip_record final : skip_listener {
  std::vector<std::string> lines;
  std::uint64_t deleted = 0;
  void skipped(const input_skip& s) override {
    if (s.kind == skip_kind::deleted) {
      ++deleted;
      return;
    }
    lines.push_back(std::to_string(s.number) + " " + std::string(s.call) + "|" +
                    std::string(s.date) + "|" + std::string(s.time) + " " + std::string(s.why));
  }
};

class HamlogDbReader : public testing::hamlog_db_test {
 protected:
  skip_record skips_;

  // The contacts of the database at path, in order.
  std::vector<contact> contacts_of(const std::string& path, std::uint64_t* deleted = nullptr) {
    hamlog_db_reader reader(path, skips_);
    std::vector<contact> out;
    contact c;
    while (reader.next(c)) out.push_back(c);
    EXPECT_EQ(reader.bytes_read(), reader.bytes_total() - 1);  // all but the end-of-file mark
    if (deleted != nullptr) *deleted = skips_.deleted;
    return out;
  }
};

// A record image as contact_of_hamlog reads it.
contact contact_of_text(const std::string& text) {
  hamlog_record r;
  std::memcpy(r.bytes, text.data(), hamlog_record_size);
  contact c;
  // The text says nothing of its place in the file, so a test has to check a contact's number
  // separately.
  contact_of_hamlog(hamlog_field_texts_of(r), c);
  return c;
}

TEST_F(HamlogDbReader, EveryCountedRecordButTheDeletedOnesInFileOrder) {
  std::string file = make_db({.record_count = 4});
  // The deletion flag is a record's first byte, and record 3 starts at 545 + 2 * 135 = 815.
  file[hamlog_header_length + hamlog_record_size * 2] = '*';  // record 3 deleted
  write_file(path("MOULOG.DBF"), file);
  std::uint64_t deleted = 0;
  const std::vector<contact> got = contacts_of(path("MOULOG.DBF"), &deleted);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(deleted, 1u);
  // A deleted record still uses up its number: the contact after it is 4, not 3.
  const int numbers[] = {1, 2, 4};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].number, static_cast<std::uint64_t>(numbers[i]));
    const contact expected = contact_of_text(record_text(numbers[i]));
    EXPECT_EQ(got[i].call, expected.call);
    EXPECT_EQ(got[i].hamlog.remarks, expected.hamlog.remarks);
  }
}

TEST_F(HamlogDbReader, RecordsWithoutACallADateOrATimeAreSkippedAndTold) {
  std::string file = make_db({.record_count = 6});
  const auto put = [&file](int record, hamlog_place place, std::string_view text) {
    std::string field(text);
    field.resize(place.length, ' ');
    std::memcpy(&file[hamlog_header_length + (record - 1) * hamlog_record_size + place.offset],
                field.data(), field.size());
  };
  put(1, hamlog_field_place("CALLS", "POTBL"), "");
  put(2, hamlog_field_place("DATE"), "");
  put(3, hamlog_field_place("TIME"), "");
  put(4, hamlog_field_place("DATE"), "240230");  // 30 February
  // Record 5 is whole; record 6 all zero bytes, as a file of records never filled holds them.
  std::memset(&file[hamlog_header_length + 5 * hamlog_record_size], 0, hamlog_record_size);
  write_file(path("MOULOG.DBF"), file);

  const std::vector<contact> got = contacts_of(path("MOULOG.DBF"));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].number, 5u);
  const std::vector<std::string> expected = {
      "1 |240102|1234J no CALLS",
      "2 R00000||1234J no DATE or TIME",
      "3 R00000|240102| no DATE or TIME",
      "4 R00000|240230|1234J a DATE, TIME or zone that does not exist",
      "6 || no CALLS",
  };
  EXPECT_EQ(skips_.lines, expected);
}

TEST_F(HamlogDbReader, RecordsBehindTheCountAndAnotherWritersLongerHeader) {
  // Records left behind the counted ones by an interrupted run are not the database's.
  write_file(path("A.DBF"), make_db({.record_count = 1, .records = 3}));
  EXPECT_EQ(hamlog_db_reader(path("A.DBF"), skips_).record_count(), 1u);
  {
    hamlog_db_reader reader(path("A.DBF"), skips_);
    contact c;
    EXPECT_TRUE(reader.next(c));
    EXPECT_FALSE(reader.next(c));
  }
  // A header of 600 bytes: the records start there.
  write_file(path("B.DBF"), make_db({.header_length = 600, .record_count = 2}));
  const std::vector<contact> got = contacts_of(path("B.DBF"));
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].call, contact_of_text(record_text(2)).call);
  // No record at all.
  write_file(path("C.DBF"), make_db({}));
  EXPECT_TRUE(contacts_of(path("C.DBF")).empty());
}

TEST_F(HamlogDbReader, AFileThatIsNoHamlogDatabaseIsRefused) {
  const std::string good = make_db({.record_count = 1});
  const auto changed = [&good](std::size_t at, char byte) {
    std::string f = good;
    f[at] = byte;
    return f;
  };
  struct {
    const char* what;
    std::string file;
  } cases[] = {
      {"empty", ""},
      {"shorter than the header", good.substr(0, hamlog_header_length - 1)},
      {"records of 134 bytes", make_db({.record_length = 134, .record_count = 1})},
      {"a header below 545 bytes", make_db({.header_length = 513, .record_count = 0})},
      {"more records counted than the file holds", make_db({.record_count = 3, .records = 2})},
      {"a numeric field", changed(dbase_file_header_size + 5 * 32 + dbase_type_offset, 'N')},
      {"a field of another length", changed(dbase_file_header_size + 32 + dbase_length_offset, 4)},
      {"no terminator", changed(hamlog_header_length - 1, ' ')},
      {"an area table", fixtures::make_dbase_table({"100101SAMPLE CITY"}, {})},
  };
  for (const auto& k : cases) {
    write_file(path("X.DBF"), k.file);
    const fatal_error e =
        testing::fatal_error_of([&] { hamlog_db_reader r(path("X.DBF"), skips_); });
    EXPECT_EQ(e.message, &message::not_a_hamlog_database) << k.what;
    EXPECT_EQ(e.name, path("X.DBF")) << k.what;
  }
  // The layout decides, not the names: names in small letters, or another name, are the same
  // fields.
  write_file(path("N.DBF"), changed(dbase_file_header_size + 1, 'X'));
  EXPECT_EQ(contacts_of(path("N.DBF")).size(), 1u);
  std::string lower = good;
  for (std::size_t k = 0; k < hamlog_fields.size(); ++k) {
    char* name = lower.data() + dbase_file_header_size + k * dbase_descriptor_size;
    for (char* c = name; *c != '\0'; ++c) *c = static_cast<char>(*c - 'A' + 'a');
  }
  write_file(path("L.DBF"), lower);
  EXPECT_EQ(contacts_of(path("L.DBF")).size(), 1u);
}

TEST_F(HamlogDbReader, MissingFilesFoldersAndFifos) {
  fatal_error e = testing::fatal_error_of([&] { hamlog_db_reader r(path("NONE.DBF"), skips_); });
  EXPECT_EQ(e.message, &message::cant_open);
  e = testing::fatal_error_of([&] { hamlog_db_reader r(path(""), skips_); });
  EXPECT_EQ(e.message, &message::cant_open);
  ASSERT_EQ(mkfifo(path("FIFO.DBF").c_str(), 0600), 0);
  // Opened for reading without a writer a FIFO would block: the reader must refuse it first.
  const std::string fifo = path("FIFO.DBF");
  e = testing::fatal_error_of([&] { hamlog_db_reader r(fifo, skips_); });
  EXPECT_EQ(e.message, &message::not_a_hamlog_database);
}

TEST_F(HamlogDbReader, WaitsForARunThatHoldsTheDatabaseAndSharesItWithReaders) {
  write_file(path("MOULOG.DBF"), make_db({.record_count = 2}));
  setenv("LOGXFER_TEST_LOCK_WAIT_MS", "50", 1);
  {
    // An append run holds the whole lock: the reader gives up after the wait.
    file_handle appender;
    ASSERT_TRUE(appender.open(path("MOULOG.DBF"), file_handle::mode::update));
    ASSERT_TRUE(appender.lock(0));
    const fatal_error e =
        testing::fatal_error_of([&] { hamlog_db_reader r(path("MOULOG.DBF"), skips_); });
    EXPECT_EQ(e.message, &message::cant_open);
  }
  {
    // Two readers at once; an append run waits for them.
    hamlog_db_reader first(path("MOULOG.DBF"), skips_);
    hamlog_db_reader second(path("MOULOG.DBF"), skips_);
    contact c;
    EXPECT_TRUE(first.next(c));
    EXPECT_TRUE(second.next(c));
    file_handle appender;
    ASSERT_TRUE(appender.open(path("MOULOG.DBF"), file_handle::mode::update));
    EXPECT_FALSE(appender.lock(20));
  }
  unsetenv("LOGXFER_TEST_LOCK_WAIT_MS");
}

TEST_F(HamlogDbReader, AFailedReadEndsTheRunWithCantRead) {
  write_file(path("MOULOG.DBF"), make_db({.record_count = 3}));
  // Walk a failure through every operation of opening and reading.
  bool met_read_failure = false;
  for (long n = 1;; ++n) {
    testing::rigged_fault fault(n);
    try {
      hamlog_db_reader reader(path("MOULOG.DBF"), skips_);
      contact c;
      while (reader.next(c)) {
      }
      if (io_faults().ops_seen < n) break;  // no fault was met: every operation has had one
      ADD_FAILURE() << "operation " << n << " failed without an error";
    } catch (const fatal_error& e) {
      EXPECT_TRUE(e.message == &message::cant_open || e.message == &message::cant_read) << n;
      met_read_failure = met_read_failure || e.message == &message::cant_read;
    }
  }
  EXPECT_TRUE(met_read_failure);
}

// A long database whose contacts a writer formats is read on threads: the same contacts, in
// the same order, the records passed over told as one reader tells them.
TEST_F(HamlogDbReader, FormattedOnThreadsTheContactsOfOneReader) {
  std::string file = make_db({.record_count = 3000});
  constexpr auto calls = hamlog_field_place("CALLS");
  constexpr auto time = hamlog_field_place("TIME");
  const auto record = [&file](int r) {
    return &file[hamlog_header_length + hamlog_record_size * (r - 1)];
  };
  for (int r = 1; r <= 3000; ++r) {
    if (r % 97 == 5) record(r)[0] = '*';
    if (r % 101 == 7) std::memset(record(r) + calls.offset, ' ', calls.length);
    if (r % 89 == 3) std::memset(record(r) + time.offset, ' ', time.length);
  }
  // The last records deleted: the loop passes them over after the last contact.
  for (int r = 2998; r <= 3000; ++r) record(r)[0] = '*';
  write_file(path("MOULOG.DBF"), file);

  const auto read = [this](const hamlog_db_parallel_plan& plan, skip_record& skips) {
    hamlog_db_reader reader(path("MOULOG.DBF"), skips, plan);
    return read_formatted(reader);
  };
  skip_record alone_skips;
  const formatted_reading alone = read({0, 256, 0}, alone_skips);
  EXPECT_EQ(alone.formatted, 0u);
  for (const hamlog_db_parallel_plan& plan :
       {hamlog_db_parallel_plan{3, 7, 0}, hamlog_db_parallel_plan{1, 256, 0},
        hamlog_db_parallel_plan{2, 5000, 0}}) {
    SCOPED_TRACE(std::to_string(plan.threads) + " threads, parts of " +
                 std::to_string(plan.records_per_part));
    skip_record skips;
    const formatted_reading beside = read(plan, skips);
    EXPECT_GT(beside.formatted, 2800u);
    EXPECT_EQ(beside.lines, alone.lines);
    EXPECT_EQ(skips.lines, alone_skips.lines);
    EXPECT_EQ(skips.deleted, alone_skips.deleted);
    EXPECT_EQ(beside.numbers.back(), alone.numbers.back());
  }
  EXPECT_EQ(alone_skips.deleted, 34u);
  // A database shorter than the plan's least is read on the run's thread alone.
  skip_record short_skips;
  EXPECT_EQ(read({3, 7, 3001}, short_skips).formatted, 0u);
}

}  // namespace
}  // namespace logxfer
