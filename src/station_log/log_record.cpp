// SPDX-License-Identifier: MIT
#include "station_log/log_record.h"

#include <array>
#include <cstring>

#include "base/decimal_text.h"

namespace logxfer {

namespace {

// Copies at most width bytes of a text field, up to its first zero byte, and terminates it;
// returns the length. Fields are a few bytes long: a plain loop costs less than library calls.
std::size_t copy_text(char* out, const char* field, std::size_t width) {
  std::size_t n = 0;
  for (; n < width && field[n] != '\0'; ++n) out[n] = field[n];
  out[n] = '\0';
  return n;
}

// The date number truncated toward zero, held to the signed 32-bit range.
long date_number(float value) {
  if (value >= 2147483648.0f) return 2147483647L;
  if (value < -2147483648.0f) return -2147483647L - 1;
  return static_cast<long>(static_cast<std::int32_t>(value));
}

}  // namespace

float mbf_to_float(const unsigned char bytes[4]) {
  unsigned exponent = bytes[3];
  if (exponent <= 2) return 0.0f;
  std::uint32_t sign = bytes[2] & 0x80u;
  std::uint32_t bits = (sign << 24) | ((exponent - 2) << 23) | ((bytes[2] & 0x7Fu) << 16) |
                       (static_cast<std::uint32_t>(bytes[1]) << 8) | bytes[0];
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

char* zero_fill(char* text) {
  for (char* p = text; *p != '\0'; ++p) {
    if (*p == ' ') *p = '0';
  }
  return text;
}

const char* band_text(std::int16_t code) {
  // Room for a whole number text, so that the number can be written in place.
  static char text[decimal_text_max + 1];
  switch (code) {
    case 2:
      return std::strcpy(text, "1.9 ");
    case 4:
      return std::strcpy(text, "3.5 ");
    case 8:
      return std::strcpy(text, "3.8 ");
    case 14:
      return std::strcpy(text, "14. ");
    case 145:
      return std::strcpy(text, "144 ");
    default: {
      // The number ("%d") followed by four blanks, cut to four characters: the blanks fill what
      // the number leaves of the first four.
      for (std::size_t n = put_decimal(text, code, 0); n < 4; ++n) text[n] = ' ';
      text[4] = '\0';
      return text;
    }
  }
}

// The text of every byte, made at compile time: the modes' own texts for their letters in both
// cases, any other byte followed by two blanks (a zero byte therefore gives an empty text). A
// table, not a choice among cases: the modes of a log follow no pattern a processor could guess.
constexpr auto mode_texts = [] {
  std::array<std::array<char, 4>, 256> texts{};
  for (std::size_t c = 0; c < texts.size(); ++c) texts[c] = {static_cast<char>(c), ' ', ' ', '\0'};
  for (const log_mode& m : log_modes) {
    for (char letter : {m.letter, static_cast<char>(m.letter - 'A' + 'a')}) {
      auto& text = texts[static_cast<unsigned char>(letter)];
      for (std::size_t i = 0; i < 3; ++i) text[i] = m.text[i];
    }
  }
  return texts;
}();

const char* mode_text(unsigned char letter) { return mode_texts[letter].data(); }

const char* flag_text(unsigned char c) {
  static char text[2];
  text[0] = c == '1' ? '*' : ' ';
  text[1] = '\0';
  return text;
}

log_texts decode_log_record(const log_record& record) {
  log_texts t{};
  // "%5d": a 16-bit serial takes at most six characters.
  t.serial_length = static_cast<std::uint8_t>(put_decimal(t.serial_text, record.serial(), 5));
  t.serial_text[t.serial_length] = '\0';
  t.call_length = static_cast<std::uint8_t>(
      copy_text(t.call_text, record.text(log_field::call_field), log_field::call_field.width));

  // "%6ld", which is never shorter than six characters, cut to its first six, its blanks made
  // zeros. A date of up to six digits, as every real one, is thus those digits with leading
  // zeros.
  const long date = date_number(mbf_to_float(record.bytes + log_field::date_mbf.offset));
  if (date >= 0 && date <= 999999) {
    put_digits(t.date_text, static_cast<std::uint32_t>(date), 6);
  } else {
    char wide[decimal_text_max];
    put_decimal(wide, date, 6);
    std::memcpy(t.date_text, wide, 6);
    zero_fill(t.date_text);
  }
  t.date_text[6] = '\0';

  // Chosen by values, not by branches: the zones of a log follow no pattern either.
  int time = record.word(log_field::time_word);
  const bool japan = time >= 10000 && time <= 19999;
  t.zone_text[0] = japan ? 'J' : 'U';
  time = japan ? time - 10000 : time % 10000;
  // "%4d", its blanks made zeros: four digits with leading zeros for a time from 0 to 9999. A
  // negative remainder, down to -9999, takes five characters at most.
  if (time >= 0) {
    put_digits(t.time_text, static_cast<std::uint32_t>(time), 4);
    t.time_length = 4;
    t.time_text[4] = '\0';
  } else {
    t.time_length = static_cast<std::uint8_t>(put_decimal(t.time_text, time, 4));
    t.time_text[t.time_length] = '\0';
    zero_fill(t.time_text);
  }

  // band_text is always four characters and the zero byte.
  std::memcpy(t.freq_text, band_text(record.word(log_field::band_code)), sizeof t.freq_text);
  return t;
}

std::size_t format_listing_line(const log_texts& texts, const log_record& record, char* out) {
  // Each text is copied whole, with whatever its array holds behind the text, and the line goes
  // on after the text's length, so that the next text writes over the rest. The date and band
  // texts are always six and four characters long. The record's text ends at its first zero
  // byte, at the latest at the end of the record, where the record buffer holds one.
  char* p = out;
  const auto append = [&p](const auto& text, std::size_t length) {
    std::memcpy(p, text, sizeof text);
    p += length;
  };
  append(texts.serial_text, texts.serial_length);
  append(texts.call_text, texts.call_length);
  append(texts.date_text, 6);
  append(texts.time_text, texts.time_length);
  append(texts.freq_text, 4);
  constexpr std::size_t rest_max = log_record_size - log_field::mode_letter.offset;
  const char* rest = record.text(log_field::mode_letter);
  std::memcpy(p, rest, rest_max);
  p += strnlen(rest, rest_max);
  *p++ = '\n';
  return static_cast<std::size_t>(p - out);
}

}  // namespace logxfer
