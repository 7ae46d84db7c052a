// The header numbers of a HAMLOG database as the tests read and write them: little-endian, and
// the record count at offset 4.
#pragma once

#include <cstddef>
#include <cstdint>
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

}  // namespace logxfer::testing
