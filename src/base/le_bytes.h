// SPDX-License-Identifier: MIT
// Little-endian numbers in byte buffers, least significant byte first, as the dBASE files of
// this program store them. Written and read byte by byte, whatever the host's byte order.
#pragma once

#include <cstdint>

namespace logxfer {

constexpr void put_le16(unsigned char* p, std::uint16_t value) {
  p[0] = static_cast<unsigned char>(value & 0xFF);
  p[1] = static_cast<unsigned char>(value >> 8);
}

constexpr void put_le32(unsigned char* p, std::uint32_t value) {
  put_le16(p, static_cast<std::uint16_t>(value & 0xFFFF));
  put_le16(p + 2, static_cast<std::uint16_t>(value >> 16));
}

constexpr std::uint16_t get_le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

constexpr std::uint32_t get_le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(get_le16(p)) |
         (static_cast<std::uint32_t>(get_le16(p + 2)) << 16);
}

// The same over a buffer of char, such as the bytes of a std::string.
inline void put_le16(char* p, std::uint16_t value) {
  put_le16(reinterpret_cast<unsigned char*>(p), value);
}
inline void put_le32(char* p, std::uint32_t value) {
  put_le32(reinterpret_cast<unsigned char*>(p), value);
}
inline std::uint16_t get_le16(const char* p) {
  return get_le16(reinterpret_cast<const unsigned char*>(p));
}
inline std::uint32_t get_le32(const char* p) {
  return get_le32(reinterpret_cast<const unsigned char*>(p));
}

}  // namespace logxfer
