// Shared by the HAMLOG database tests: a fresh directory per test with the error stream captured
// in a file, a builder for database files described by their header numbers, distinct record
// images, and the texts the error stream shows.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console.h"
#include "database_bytes.h"
#include "dos_io.h"
#include "hamlog_fields.h"
#include "hamlog_record.h"
#include "hamlog_template.h"
#include "le_bytes.h"

namespace logxfer::testing {

inline std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool exists(const std::string& path) { return std::filesystem::exists(path); }

// hamlog_template as the text that file contents are compared with.
inline const std::string template_bytes(reinterpret_cast<const char*>(hamlog_template.data()),
                                        hamlog_template.size());

// Record number n of a test: a blank deletion flag, then bytes that differ from record to record.
inline std::string record_text(int n) {
  std::string r(hamlog_record_size, ' ');
  char number[16];
  std::snprintf(number, sizeof number, "R%06d", n);
  for (std::size_t i = 1; i < r.size(); ++i) r[i] = static_cast<char>('a' + (n + i) % 26);
  std::memcpy(&r[1], number, 7);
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
  std::uint16_t header_length = 545;  // the template's header, zero-padded or cut, never below 32
  std::uint16_t record_length = 135;
  std::uint32_t record_count = 0;  // as the header gives it
  int records = -1;                // records actually present; -1: as many as counted
  std::string tail = "\x1a";       // what follows the records
};

inline std::string make_db(const db_description& d) {
  std::string file(reinterpret_cast<const char*>(hamlog_template.data()), hamlog_header_length);
  file.resize(std::max<std::size_t>(d.header_length, dbase_file_header_size), '\0');
  std::memcpy(&file[1], old_date, 3);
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

// The texts of the error stream, as the DOS text stream writes them.
inline std::string create_line(const std::string& path) {
  return "\x1b[45m Create: " + path + " \x1b[m\r\n\r\n";
}
inline std::string append_line(const std::string& path) {
  return "\x1b[42m Append: " + path + " \x1b[m\r\n\t";
}
inline std::string counters(int n) {
  std::string s;
  char counter[32];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(counter, sizeof counter, "\x1b[6D%6d", i);
    s += counter;
  }
  return s;
}
inline const std::string end_of_counters = "\r\n\r\n";

class hamlog_db_test : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = std::filesystem::temp_directory_path() / "hamlog_db_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_handle err;
    ASSERT_TRUE(err.open(captured_path(), file_handle::mode::write_truncate));
    std_err().attach(std::move(err));
  }

  void TearDown() override {
    io_faults() = {};
    std_err().attach(file_handle::standard(2));
    std::filesystem::remove_all(dir_);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // Everything written to the error stream so far.
  std::string error_stream() {
    std_err().flush();
    return read_bytes(captured_path());
  }

 private:
  std::string captured_path() const { return dir_ + "/error_stream"; }
  std::string dir_;
};

}  // namespace logxfer::testing
