// SPDX-License-Identifier: MIT
// A fixed set of ADIF field names found by a hash made while compiling: one comparison of bytes
// for a name, in place of a search through the names. The readers and writers look up each
// field of every record, so that this lookup is on the path of every contact.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace logxfer {

// The names found through a table of 128 places by a hash of the name's length and six of its
// bytes (the first, the last, the second and the fourth from the end, where the names that share
// a beginning such as APP_LOGXFER_ differ, and the second and fifth, where SRX_STRING and
// STX_STRING, QSL_RCVD_VIA and QSL_SENT_VIA do). The hash's multiplier is the first that gives
// every name a place of its own.
template <std::size_t N>
class field_name_table {
 public:
  static constexpr std::size_t longest_name = 16;
  static_assert(N < 0xFF, "more names than a place can number");

  // names: each of two to longest_name bytes, no two the same.
  constexpr explicit field_name_table(const std::array<std::string_view, N>& names)
      : names_(names) {
    for (std::uint32_t m = 3; m < 100000; ++m) {
      at_.fill(no_name);
      bool apart = true;
      for (std::size_t i = 0; i < N && apart; ++i) {
        std::uint8_t& place = at_[place_of(names[i], m)];
        apart = place == no_name;
        place = static_cast<std::uint8_t>(i);
      }
      if (apart) {
        multiplier_ = m;
        return;
      }
    }
  }

  // False when no multiplier gives every name its own place (or a name is out of bounds).
  constexpr bool usable() const {
    return multiplier_ != 0 && std::all_of(names_.begin(), names_.end(), [](std::string_view n) {
             return n.size() >= 2 && n.size() <= longest_name;
           });
  }

  // The place of name among the names, N when it is none of them.
  std::size_t find(std::string_view name) const {
    if (name.size() < 2 || name.size() > longest_name) return N;
    const std::uint8_t i = at_[place_of(name, multiplier_)];
    return i != no_name && same_name(names_[i], name) ? i : N;
  }

 private:
  static constexpr std::size_t places = 128;
  static constexpr std::uint8_t no_name = 0xFF;

  // name holds two bytes or more.
  static constexpr std::size_t place_of(std::string_view name, std::uint32_t multiplier) {
    const std::size_t n = name.size();
    std::uint32_t h = static_cast<std::uint32_t>(n);
    for (const char c : {name[0], name[1], name[n - 1], name[n - 2], name[n >= 4 ? n - 4 : 0],
                         name[n >= 5 ? 4 : 0]}) {
      h = h * multiplier + static_cast<unsigned char>(c);
    }
    return (h ^ h >> 7) % places;
  }

  // The few bytes of a name compared eight and four at a time, lighter than a call of memcmp.
  static bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto same = [&a, &b](std::size_t at, auto word) {
      decltype(word) x, y;
      std::memcpy(&x, a.data() + at, sizeof x);
      std::memcpy(&y, b.data() + at, sizeof y);
      return x == y;
    };
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
      if (!same(i, std::uint64_t{})) return false;
    }
    if (i + 4 <= a.size()) {
      if (!same(i, std::uint32_t{})) return false;
      i += 4;
    }
    for (; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

  std::array<std::string_view, N> names_;
  std::array<std::uint8_t, places> at_{};
  std::uint32_t multiplier_ = 0;
};

}  // namespace logxfer
