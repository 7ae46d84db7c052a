// Whole numbers as the text of printf's "%Nd" and "%Nld" formats, written straight into a
// caller's buffer. The per-record texts (serial, date, time, band, progress counter) are made
// with this rather than with a general printf; their bytes are the same.
#pragma once

#include <cstddef>

namespace logxfer {

// The longest number text: a minus sign and the 19 digits of a 64-bit long.
inline constexpr std::size_t decimal_text_max = 20;

// Writes value as "%*ld" does with this width: the decimal digits, a minus sign before them
// when the value is negative, and blanks in front up to width characters; a longer number is
// never cut. Writes no terminator; returns the count written, at most the larger of width and
// decimal_text_max.
inline std::size_t put_decimal(char* out, long value, std::size_t width) {
  // "00" to "99": the digits are made two at a time.
  static constexpr char pairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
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
    p[0] = pairs[2 * pair];
    p[1] = pairs[2 * pair + 1];
  }
  if (magnitude >= 10) {
    p -= 2;
    p[0] = pairs[2 * magnitude];
    p[1] = pairs[2 * magnitude + 1];
  } else {
    *--p = static_cast<char>('0' + magnitude);
  }
  return total;
}

}  // namespace logxfer
