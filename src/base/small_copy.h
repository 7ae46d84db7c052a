// SPDX-License-Identifier: MIT
// A copy of the few bytes that most texts of a record or a line are: up to 32 bytes moved by
// overlapping words, with no call of memcpy, which costs more than the copy itself there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace logxfer {

// Copies n bytes from from to to; the two do not overlap. Nothing is touched when n is 0.
inline void copy_small(char* to, const char* from, std::size_t n) {
  const auto word_at = [to, from](std::size_t at, auto word) {
    std::memcpy(&word, from + at, sizeof word);
    std::memcpy(to + at, &word, sizeof word);
  };
  if (n > 32) {
    std::memcpy(to, from, n);
  } else if (n >= 16) {
    word_at(0, std::uint64_t{});
    word_at(8, std::uint64_t{});
    word_at(n - 16, std::uint64_t{});
    word_at(n - 8, std::uint64_t{});
  } else if (n >= 8) {
    word_at(0, std::uint64_t{});
    word_at(n - 8, std::uint64_t{});
  } else if (n >= 4) {
    word_at(0, std::uint32_t{});
    word_at(n - 4, std::uint32_t{});
  } else if (n > 0) {
    // One, two or three bytes: the first, the middle and the last.
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace logxfer
