// SPDX-License-Identifier: MIT
// A HAMLOG database as the tests read and write its bytes: the header's numbers, little-endian,
// the date of last update, the program's template of an empty database, and its records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "dbase/dbase_header.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_template.h"

namespace logxfer::testing {

// hamlog_template as the text that file contents are compared with.
inline const std::string template_bytes(reinterpret_cast<const char*>(hamlog_template.data()),
                                        hamlog_template.size());

inline std::uint32_t le32_at(const std::string& file, std::size_t offset) {
  return get_le32(file.data() + offset);
}

// The record count a database's header gives.
inline std::uint32_t count_of(const std::string& db) { return le32_at(db, dbase_count_offset); }

// A record count as the header holds it.
inline std::string count_bytes(std::uint32_t n) {
  std::string bytes(4, '\0');
  put_le32(bytes.data(), n);
  return bytes;
}

// Today's date as the header's date of last update holds it: year modulo 100, month, day.
inline std::string today_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {static_cast<char>(t.tm_year % 100), static_cast<char>(t.tm_mon + 1),
          static_cast<char>(t.tm_mday)};
}

// One record from its sixteen fields, each blank-padded to its width, behind the blank deletion
// flag; fields not given are blank.
inline std::string database_record(const std::vector<std::string>& fields) {
  std::string r = " ";
  for (std::size_t i = 0; i < hamlog_fields.size(); ++i) {
    std::string f = i < fields.size() ? fields[i] : "";
    f.resize(hamlog_fields[i].length, ' ');
    r += f;
  }
  return r;
}

// The records of a database, as its header counts them.
inline std::vector<std::string> records_of(const std::string& db) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < count_of(db); ++i) {
    out.push_back(db.substr(hamlog_header_length + i * hamlog_record_size, hamlog_record_size));
  }
  return out;
}

}  // namespace logxfer::testing
