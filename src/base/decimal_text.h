// SPDX-License-Identifier: MIT
// Whole numbers as the text of printf's "%Nd" and "%Nld" formats, written straight into a
// caller's buffer. The per-record texts (serial, date, time, band, progress counter) are made
// with this rather than with a general printf; their bytes are the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace logxfer {

// The longest number text: a minus sign and the 19 digits of a 64-bit long.
inline constexpr std::size_t decimal_text_max = 20;

namespace detail {
// "00" to "99": the digits are made two at a time.
inline constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
}  // namespace detail

// Writes value, which must be below 10^digits, as exactly that many decimal digits with leading
// zeros, as "%0*lu" does; at most nine digits, whose value 32 bits hold. Writes no terminator.
inline void put_digits(char* out, std::uint32_t value, std::size_t digits) {
  char* p = out + digits;
  for (; digits >= 2; digits -= 2) {
    p -= 2;
    std::memcpy(p, detail::digit_pairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (digits == 1) *--p = static_cast<char>('0' + value);
}

// Writes value as "%*ld" does with this width: the decimal digits, a minus sign before them
// when the value is negative, and blanks in front up to width characters; a longer number is
// never cut. Writes no terminator; returns the count written, at most the larger of width and
// decimal_text_max.
inline std::size_t put_decimal(char* out, long value, std::size_t width) {
  // The common case, a number of the width's digits or fewer (serials, counters): all of them
  // with leading zeros, the zeros in front of the first digit that counts then blanks.
  constexpr long below[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  if (width >= 1 && width < std::size(below) && value >= 0 && value < below[width]) {
    put_digits(out, static_cast<std::uint32_t>(value), width);
    for (std::size_t i = 0; i + 1 < width && out[i] == '0'; ++i) out[i] = ' ';
    return width;
  }
  // The magnitude as unsigned, so that the most negative long has one too.
  unsigned long magnitude =
      value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  std::size_t digits = 1;
  for (unsigned long long power = 10; digits < decimal_text_max - 1 && magnitude >= power;
       power *= 10) {
    ++digits;
  }
  const std::size_t length = digits + (value < 0 ? 1 : 0);
  const std::size_t total = width > length ? width : length;
  std::size_t n = 0;
  for (; n < total - length; ++n) out[n] = ' ';
  if (value < 0) out[n] = '-';
  // The digits from the last one back.
  char* p = out + total;
  while (magnitude >= 100) {
    const unsigned long pair = magnitude % 100;
    magnitude /= 100;
    p -= 2;
    std::memcpy(p, detail::digit_pairs + 2 * pair, 2);
  }
  if (magnitude >= 10) {
    p -= 2;
    std::memcpy(p, detail::digit_pairs + 2 * magnitude, 2);
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  return total;
}

}  // namespace logxfer
