// SPDX-License-Identifier: MIT
// The one header check: every road into a database (the reader of an input, the append, the dry
// run of an append, an update in place) takes or refuses the same files.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_db_reader.h"
#include "hamlog_db_fixture.h"

namespace logxfer {
namespace {

using testing::make_db;
using testing::write_file;

struct no_skips final : skip_listener {
  void skipped(const input_skip&) override {}
};

// What each road says of the file at path: "ok", or the DOS wording of the message it ends with.
std::vector<std::string> answers_of(const std::string& path) {
  const auto outcome = [](const std::function<void()>& f) -> std::string {
    const std::optional<fatal_error> e = testing::fatal_error_if_any(f);
    return e ? testing::dos_message(*e) : "ok";
  };
  const std::string before = testing::read_file(path);
  std::vector<std::string> answers;
  answers.push_back(outcome([&] {
    no_skips skips;
    hamlog_db_reader reader(path, skips);
  }));
  answers.push_back(outcome([&] { open_existing_hamlog_db(path, hamlog_db_use::check_append); }));
  answers.push_back(outcome([&] { open_existing_hamlog_db(path, hamlog_db_use::update); }));
  // The append last: it finishes the file when it takes it.
  answers.push_back(outcome([&] {
    auto db = open_hamlog_db(path, no_progress());
    db.reset();  // a run that fails: the file as it was found
  }));
  EXPECT_EQ(testing::read_file(path), before) << "a road changed the file";
  return answers;
}

using HamlogHeaderCheck = testing::hamlog_db_test;

TEST_F(HamlogHeaderCheck, EveryRoadTakesOrRefusesTheSameFiles) {
  const std::string good = make_db({.record_count = 2});
  const auto changed = [&good](std::size_t at, char byte) {
    std::string f = good;
    f[at] = byte;
    return f;
  };
  const auto descriptor = [](std::size_t k, std::size_t offset) {
    return dbase_file_header_size + k * dbase_descriptor_size + offset;
  };
  // CALLS (6) and POTBL (3) swapped, the record length kept.
  std::string swapped = good;
  swapped[descriptor(0, dbase_length_offset)] = 3;
  swapped[descriptor(1, dbase_length_offset)] = 6;
  // The header length one byte into the first record.
  std::string shifted = good;
  put_le16(shifted.data() + dbase_header_length_offset, hamlog_header_length + 1);
  // Two records of zero bytes: a file whose records were never filled is still a database.
  std::string zeroed = good;
  std::memset(zeroed.data() + hamlog_header_length, 0, 2 * hamlog_record_size);

  const std::string not_hamlog = "Not a HAMLOG database ";
  struct {
    const char* what;
    std::string file;
    const char* answer;  // the one answer of every road
  } cases[] = {
      {"the template's layout", good, "ok"},
      {"another field name", changed(descriptor(4, 0), 'X'), "ok"},
      {"a longer header of another writer", make_db({.header_length = 600, .record_count = 1}),
       "ok"},
      {"records never filled", zeroed, "ok"},
      {"two widths swapped, the record length kept", swapped, not_hamlog.c_str()},
      {"a numeric field", changed(descriptor(5, dbase_type_offset), 'N'), not_hamlog.c_str()},
      {"the header length inside the first record", shifted, not_hamlog.c_str()},
      {"no terminator", changed(hamlog_header_length - 1, ' '), not_hamlog.c_str()},
      {"records of 134 bytes", make_db({.record_length = 134, .record_count = 1}),
       not_hamlog.c_str()},
      {"more records counted than there are", make_db({.record_count = 3, .records = 2}),
       not_hamlog.c_str()},
      {"shorter than the header", good.substr(0, hamlog_header_length - 1), not_hamlog.c_str()},
  };
  for (const auto& c : cases) {
    write_file(path("X.DBF"), c.file);
    const std::vector<std::string> expected(4, c.answer);
    EXPECT_EQ(answers_of(path("X.DBF")), expected) << c.what;
  }
}

}  // namespace
}  // namespace logxfer
