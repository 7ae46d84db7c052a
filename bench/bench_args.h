// SPDX-License-Identifier: MIT
// The benchmark tools' command-line numbers.
#pragma once

#include <cstdlib>

namespace logxfer::bench {

// A whole number from the command line; false when the argument is not one.
inline bool parse_count(const char* text, unsigned long long& value) {
  char* end = nullptr;
  value = std::strtoull(text, &end, 10);
  return end != text && *end == '\0' && text[0] != '-';
}

}  // namespace logxfer::bench
