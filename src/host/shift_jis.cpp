// SPDX-License-Identifier: MIT
#include "host/shift_jis.h"

#include "base/ascii.h"

namespace logxfer {

namespace {

// Turns Shift-JIS bytes into UTF-8 and finds where such text can be cut. Both functions walk from
// the first byte, since a second byte alone can pass for ASCII or for a first byte. Neither keeps
// state between calls.
constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

}  // namespace

std::size_t append_shift_jis_as_utf8(std::string_view text, shift_jis_converter& converter,
                                     std::string& out) {
  std::size_t not_text = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_printable_ascii(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // Stays 0 for a control byte or a first byte without a valid second; the converter is then not
    // asked.
    std::size_t length = 0;
    if (is_shift_jis_half_width(c)) {
      length = 1;
    } else if (is_shift_jis_first(c) && i + 1 < text.size() &&
               is_shift_jis_second(static_cast<unsigned char>(text[i + 1]))) {
      length = 2;
    }
    if (length > 0 && converter.append_utf8(text.substr(i, length), out)) {
      i += length;
      continue;
    }
    out += replacement;
    // An unknown pair whose second byte is ASCII loses only its first byte.
    const bool keep_second =
        length == 2 && is_printable_ascii(static_cast<unsigned char>(text[i + 1]));
    // Counts bytes, not replacements: a refused 0x81 0x41 loses 1 and 'A' is read next, a refused
    // 0x81 0x81 loses 2 for one U+FFFD.
    const std::size_t lost = length == 2 && !keep_second ? 2 : 1;
    not_text += lost;
    i += lost;
  }
  return not_text;
}

std::size_t shift_jis_fit(std::string_view text, std::size_t width) {
  // Past this line text is longer than width, so text[i] below stays in range.
  if (text.size() <= width) return text.size();
  std::size_t i = 0;
  while (i < width) {
    const bool pair = is_shift_jis_first(static_cast<unsigned char>(text[i])) &&
                      i + 1 < text.size() &&
                      is_shift_jis_second(static_cast<unsigned char>(text[i + 1]));
    const std::size_t length = pair ? 2 : 1;
    // Two pairs in width 3 give 2; a pair in width 1 gives 0.
    if (i + length > width) break;
    i += length;
  }
  return i;
}

}  // namespace logxfer
