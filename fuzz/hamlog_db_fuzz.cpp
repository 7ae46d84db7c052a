// SPDX-License-Identifier: MIT
// Fuzz target: opening a HAMLOG database that an earlier run, another writer or an accident left,
// and appending to it.
//
// Input: byte 0 says how many records to append (its low two bits, 0 to 3) and, with bit 7
// set, that no file exists at the path, so that the database is created; the rest of the input
// is the existing file's bytes.
//
// Invariants: a file is accepted exactly when its header describes 135-byte records lying inside
// the file, with a header of at least 545 bytes whose descriptors give HAMLOG's sixteen character
// fields of HAMLOG's widths (names aside) and whose length leads to the first record; a refused
// file is left byte for byte as it was, with "Not a HAMLOG database " and the path. In an accepted
// one the new records lie back to back from header length + count x 135, the end-of-file mark
// follows them, the header gives the old count plus the records appended and today's date, no other
// byte changes, and the file is never shortened: one whose mark stood at its end grows by exactly
// 135 bytes a record.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/le_bytes.h"
#include "console/console.h"
#include "database_bytes.h"
#include "dbase/dbase_header.h"
#include "fuzz_support.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_template.h"

namespace {

using namespace logxfer;
using namespace logxfer::fuzzing;

hamlog_record record_image(int n) {
  hamlog_record r;
  std::memset(r.bytes, ' ', sizeof r.bytes);
  for (std::size_t i = 1; i < sizeof r.bytes; ++i) {
    r.bytes[i] = static_cast<char>('A' + (n * 7 + static_cast<int>(i)) % 26);
  }
  return r;
}

// Where the first new record goes, or -1 when the file must be refused.
long long append_position(const std::string& file) {
  if (file.size() < dbase_header_prefix_size) return -1;
  const std::uint64_t count = get_le32(file.data() + dbase_count_offset);
  const std::uint64_t header_length = get_le16(file.data() + dbase_header_length_offset);
  const std::uint64_t record_length = get_le16(file.data() + dbase_record_length_offset);
  if (record_length != hamlog_record_size || header_length < hamlog_header_length) return -1;
  if (file.size() < hamlog_header_length) return -1;
  // HAMLOG's sixteen fields: each descriptor's type a character field and its width the
  // template's, whatever the names; the terminator right behind them.
  const std::string& model = logxfer::testing::template_bytes;
  for (std::size_t at = dbase_file_header_size; at + 1 < hamlog_header_length;
       at += dbase_descriptor_size) {
    const char type = file[at + dbase_type_offset];
    if ((type != 'C' && type != 'c') ||
        file[at + dbase_length_offset] != model[at + dbase_length_offset]) {
      return -1;
    }
  }
  if (static_cast<unsigned char>(file[hamlog_header_length - 1]) != dbase_header_terminator)
    return -1;
  const std::uint64_t end = header_length + count * hamlog_record_size;
  if (end > file.size()) return -1;
  // A header length must lead to a record: its first byte a deletion flag or a record's zero.
  if (count > 0) {
    const char flag = file[header_length];
    if (flag != ' ' && flag != '*' && flag != '\0') return -1;
  }
  return static_cast<long long>(end);
}

std::string expected_after(std::string file, std::size_t end, int appended,
                           const std::string& date) {
  std::string tail;
  for (int i = 0; i < appended; ++i) tail.append(record_image(i).bytes, hamlog_record_size);
  tail += static_cast<char>(dbase_end_of_file);
  if (file.size() < end + tail.size()) file.resize(end + tail.size());
  file.replace(end, tail.size(), tail);
  file.replace(dbase_date_offset, 3, date);
  const std::uint32_t count =
      get_le32(file.data() + dbase_count_offset) + static_cast<std::uint32_t>(appended);
  put_le32(file.data() + dbase_count_offset, count);
  return file;
}

std::string stamp() {
  const auto s = dbase_date_stamp();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  quiet_standard_streams();
  // No other run holds the lock: nothing is waited for.
  setenv("LOGXFER_TEST_LOCK_WAIT_MS", "0", 1);
  const int appended = data[0] & 3;
  const bool absent = (data[0] & 0x80) != 0;
  const std::string path = scratch_path("MOULOG.DBF");
  remove_if_present(path);
  const std::string given(bytes_of(data + 1, size - 1));
  // An empty file is filled with the template, as a missing one is made from it.
  const std::string before = absent || given.empty() ? logxfer::testing::template_bytes : given;
  if (!absent) write_file(path, given);

  const long long end = append_position(before);
  const std::string date_before = stamp();
  try {
    auto db = open_hamlog_db(path);
    for (int i = 0; i < appended; ++i) append_hamlog_record(*db, record_image(i));
    finish_hamlog_db(*db);
    close_hamlog_db(*db);
  } catch (const fatal_error& e) {
    FUZZ_CHECK(e.message == &message::not_a_hamlog_database && e.name == path);
    FUZZ_CHECK(end < 0);
    FUZZ_CHECK(read_file(path) == before);
    return 0;
  }
  FUZZ_CHECK(end >= 0);
  const std::string after = read_file(path);
  const std::size_t at = static_cast<std::size_t>(end);
  FUZZ_CHECK(after == expected_after(before, at, appended, date_before) ||
             after == expected_after(before, at, appended, stamp()));
  FUZZ_CHECK(after.size() >= before.size());
  if (at + 1 == before.size()) {
    FUZZ_CHECK(after.size() == before.size() + appended * hamlog_record_size);
  }
  return 0;
}
