#include "host/shift_jis.h"

namespace logxfer {

namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

bool ascii_text(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
bool half_width(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
bool first_of_two(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool second_of_two(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

}  // namespace

std::size_t append_shift_jis_as_utf8(std::string_view text, shift_jis_converter& converter,
                                     std::string& out) {
  std::size_t not_text = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (ascii_text(c)) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    std::size_t length = 0;
    if (half_width(c)) {
      length = 1;
    } else if (first_of_two(c) && i + 1 < text.size() &&
               second_of_two(static_cast<unsigned char>(text[i + 1]))) {
      length = 2;
    }
    if (length > 0 && converter.append_utf8(text.substr(i, length), out)) {
      i += length;
      continue;
    }
    out += replacement;
    // An unknown pair whose second byte is ASCII loses only its first byte.
    const bool keep_second = length == 2 && ascii_text(static_cast<unsigned char>(text[i + 1]));
    const std::size_t lost = length == 2 && !keep_second ? 2 : 1;
    not_text += lost;
    i += lost;
  }
  return not_text;
}

std::size_t shift_jis_fit(std::string_view text, std::size_t width) {
  if (text.size() <= width) return text.size();
  std::size_t i = 0;
  while (i < width) {
    const bool pair = first_of_two(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
                      second_of_two(static_cast<unsigned char>(text[i + 1]));
    const std::size_t length = pair ? 2 : 1;
    if (i + length > width) break;
    i += length;
  }
  return i;
}

}  // namespace logxfer
