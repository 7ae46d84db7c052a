// SPDX-License-Identifier: MIT
// The benchmark generators' pseudo-random sequence: a small fixed generator (xorshift64*), so
// that the files they write do not depend on the standard library's distributions and the same
// arguments always give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logxfer::bench {

class sequence {
 public:
  explicit sequence(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1DULL;
  }
  // A number from 0 to n - 1.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  bool percent(unsigned p) { return below(100) < p; }
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

}  // namespace logxfer::bench
