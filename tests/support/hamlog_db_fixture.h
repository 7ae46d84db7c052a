// SPDX-License-Identifier: MIT
// Shared by the HAMLOG database tests: a fresh folder per test with the error stream caught in a
// file, a builder for database files described by their header numbers, and distinct record
// images.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/le_bytes.h"
#include "console/console.h"
#include "console_texts.h"
#include "database_bytes.h"
#include "dbase/dbase_header.h"
#include "error_capture.h"
#include "files.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_record.h"
#include "hamlog/hamlog_template.h"
#include "host/dos_io.h"
#include "temp_dir.h"

namespace logxfer::testing {

// Record number n of a test: a blank deletion flag, then bytes that differ from record to record,
// with a date and a time that exist, so that a reader takes it for a contact.
inline std::string record_text(int n) {
  std::string r(hamlog_record_size, ' ');
  char number[16];
  std::snprintf(number, sizeof number, "R%06d", n);
  for (std::size_t i = 1; i < r.size(); ++i) r[i] = static_cast<char>('a' + (n + i) % 26);
  std::memcpy(&r[1], number, 7);
  std::memcpy(&r[hamlog_field_place("DATE").offset], "240102", 6);
  std::memcpy(&r[hamlog_field_place("TIME").offset], "1234J", 5);
  return r;
}

inline hamlog_record record_image(int n) {
  hamlog_record r;
  std::memcpy(r.bytes, record_text(n).data(), hamlog_record_size);
  return r;
}

// The last-update date of the databases the tests start from, unlike today and the template.
inline constexpr unsigned char old_date[3] = {91, 2, 14};

// A database file as another run, or another writer, may have left it.
struct db_description {
  // The template's header, zero-padded or cut, never below 32.
  std::uint16_t header_length = hamlog_header_length;
  std::uint16_t record_length = hamlog_record_size;
  std::uint32_t record_count = 0;  // as the header gives it
  int records = -1;                // records actually present; -1: as many as counted
  std::string tail = "\x1a";       // what follows the records
};

inline std::string make_db(const db_description& d) {
  std::string file = template_bytes.substr(0, hamlog_header_length);
  file.resize(std::max<std::size_t>(d.header_length, dbase_file_header_size), '\0');
  std::memcpy(&file[dbase_date_offset], old_date, 3);
  put_le32(file.data() + dbase_count_offset, d.record_count);
  put_le16(file.data() + dbase_header_length_offset, d.header_length);
  put_le16(file.data() + dbase_record_length_offset, d.record_length);
  const int records = d.records < 0 ? static_cast<int>(d.record_count) : d.records;
  for (int r = 1; r <= records; ++r) file += record_text(r);
  return file + d.tail;
}

// True when date is today's, or the date read before the step when midnight came in between.
inline bool is_today(const std::string& date, const std::string& before) {
  return date == today_stamp() || date == before;
}

class hamlog_db_test : public ::testing::Test {
 protected:
  void SetUp() override { capture_ = std::make_unique<error_stream_capture>(dir_); }

  void TearDown() override {
    io_faults() = {};
    capture_.reset();
  }

  std::string path(const std::string& name) const { return dir_ / name; }

  // Everything written to the error stream so far.
  std::string error_stream() { return capture_->so_far(); }

 private:
  temp_dir dir_;
  std::unique_ptr<error_stream_capture> capture_;
};

}  // namespace logxfer::testing
