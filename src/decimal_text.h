// Whole numbers as the text of printf's "%Nd" and "%Nld" formats, written straight into a
// caller's buffer. The per-record texts (serial, date, time, band, progress counter) are made
// with this rather than with a general printf; their bytes are the same.
#pragma once

#include <cstddef>
#include <cstring>

namespace logxfer {

// The longest number text: a minus sign and the 19 digits of a 64-bit long.
inline constexpr std::size_t decimal_text_max = 20;

// Writes value as "%*ld" does with this width: the decimal digits, a minus sign before them
// when the value is negative, and blanks in front up to width characters; a longer number is
// never cut. Writes no terminator; returns the count written, at most the larger of width and
// decimal_text_max.
inline std::size_t put_decimal(char* out, long value, std::size_t width) {
  char digits[decimal_text_max];
  char* const end = digits + sizeof digits;
  char* p = end;
  // The magnitude as unsigned, so that the most negative long has one too.
  unsigned long magnitude =
      value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  const auto length = static_cast<std::size_t>(end - p);
  const std::size_t blanks = width > length ? width - length : 0;
  std::memset(out, ' ', blanks);
  std::memcpy(out + blanks, p, length);
  return blanks + length;
}

}  // namespace logxfer
