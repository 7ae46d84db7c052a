// The header numbers of a HAMLOG database as the tests read and write them: little-endian, and
// the record count at offset 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace logxfer::testing {

inline std::uint32_t le32_at(const std::string& file, std::size_t offset) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(file[offset + i]);
  return v;
}

// The record count a database's header gives.
inline std::uint32_t count_of(const std::string& db) { return le32_at(db, 4); }

// A record count as the header holds it.
inline std::string count_bytes(std::uint32_t n) {
  return {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
          static_cast<char>(n >> 24)};
}

// Today's date as the header's date of last update holds it: year modulo 100, month, day.
inline std::string today_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {static_cast<char>(t.tm_year % 100), static_cast<char>(t.tm_mon + 1),
          static_cast<char>(t.tm_mday)};
}

}  // namespace logxfer::testing
