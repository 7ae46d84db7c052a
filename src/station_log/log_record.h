// SPDX-License-Identifier: MIT
// The station log record: 64 bytes, one contact, no header in the file. Decoding a record into
// the texts every output uses, the small formatters, and the listing line of listing mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/le_bytes.h"

namespace logxfer {

// Offset and width of each field of a 64-byte station log record. Words are 16-bit
// little-endian two's complement; text fields are fixed-width bytes with no terminator, and a
// zero byte inside one ends its text early.
//
//   OFFSET  SIZE  FIELD
//        0     2  serial        contact number; 0 marks an empty record
//        2     4  spare         not read
//        6    10  call_field    call sign 1-6, then blank or slash, portable designation 8-10
//       16     4  date_mbf      date YYMMDD as a Microsoft Binary Format single
//       20     2  time_word     HHMM; 10000 added marks zone J
//       22     2  band_code     band, see band_text
//       24     1  mode_letter   see mode_text
//       25     6  reports       his and my signal report, 3 characters each
//       31     6  name_field
//       37    12  remarks_head
//       49     1  rcv_flag      '1' when set
//       50     1  send_flag     '1' when set
//       51     1  qsl_mark
//       52     6  area_code     key into the area table
//       58     6  remarks_tail
struct record_field {
  std::size_t offset;
  std::size_t width;
};
namespace log_field {
inline constexpr record_field serial{0, 2};
inline constexpr record_field call_field{6, 10};
inline constexpr record_field date_mbf{16, 4};
inline constexpr record_field time_word{20, 2};
inline constexpr record_field band_code{22, 2};
inline constexpr record_field mode_letter{24, 1};
inline constexpr record_field reports{25, 6};
inline constexpr record_field name_field{31, 6};
inline constexpr record_field remarks_head{37, 12};
inline constexpr record_field rcv_flag{49, 1};
inline constexpr record_field send_flag{50, 1};
inline constexpr record_field qsl_mark{51, 1};
inline constexpr record_field area_code{52, 6};
inline constexpr record_field remarks_tail{58, 6};
}  // namespace log_field

inline constexpr std::size_t log_record_size = 64;

// The call-sign field's text: the call sign in characters 1-6, a blank or a slash, then the
// portable designation in 8-10. A seventh character that is neither makes the whole text one
// call longer than six, which HAMLOG's CALLS cannot hold.
inline constexpr std::size_t call_sign_width = 6;
inline constexpr std::size_t portable_offset = 7;
inline constexpr std::size_t portable_width = 3;
constexpr bool has_call_separator(std::string_view call_text) {
  return call_text.size() > call_sign_width &&
         (call_text[call_sign_width] == ' ' || call_text[call_sign_width] == '/');
}
// Characters 8-10 of the text, as far as it reaches.
constexpr std::string_view portable_of_call_text(std::string_view call_text) {
  return call_text.size() > portable_offset ? call_text.substr(portable_offset, portable_width)
                                            : std::string_view();
}

// The record buffer: one record and a zero byte behind it, so that the bytes from the mode
// letter to the end of the record can be handled as one text of at most 40 characters.
struct log_record {
  unsigned char bytes[log_record_size + 1] = {};

  std::int16_t word(record_field f) const {
    return static_cast<std::int16_t>(get_le16(bytes + f.offset));
  }
  const char* text(record_field f) const { return reinterpret_cast<const char*>(bytes + f.offset); }
  unsigned char byte(record_field f) const { return bytes[f.offset]; }
  std::int16_t serial() const { return word(log_field::serial); }
};

// The texts decoded from one record, each ended by a zero byte, and the lengths of the three
// whose length varies, so that the outputs need not measure them again.
struct log_texts {
  char serial_text[7];  // "%5d"; six characters for serials below -9999
  char call_text[11];   // call_field up to its first zero byte, trailing blanks kept
  char date_text[7];    // six digits, leading zeros
  char time_text[6];    // four digits, leading zeros; five for remainders below -999
  char zone_text[2];    // "J" or "U"
  char freq_text[5];    // band_text of the band code
  std::uint8_t serial_length;
  std::uint8_t call_length;
  std::uint8_t time_length;
};

// The mode letters of a record, in either case: the mode's text of three characters (the
// listing's and HAMLOG's MODE) and its ADIF mode. Any other letter has no mode.
struct log_mode {
  char letter;
  const char* text;
  const char* adif_mode;
};
inline constexpr log_mode log_modes[] = {
    {'A', "AM ", "AM"},  {'C', "CW ", "CW"},   {'F', "FM ", "FM"},
    {'P', "PKT", "PKT"}, {'R', "RTY", "RTTY"}, {'S', "SSB", "SSB"},
};

log_texts decode_log_record(const log_record& record);
float mbf_to_float(const unsigned char bytes[4]);

// The three formatters return a text in a buffer of their own, overwritten by their next call.
const char* band_text(std::int16_t code);
const char* mode_text(unsigned char letter);
const char* flag_text(unsigned char c);
// Turns every blank of the text into the digit 0, in place.
char* zero_fill(char* text);

// Room for the longest listing line: every text at its longest, the 40 bytes from the mode
// letter on and the line feed; and for the whole arrays of the texts, which the line is made
// from.
inline constexpr std::size_t listing_line_max =
    sizeof(log_texts) + (log_record_size - log_field::mode_letter.offset) + 1;

// The listing line of listing mode, "%s%s%s%s%s%s\n" of the serial, call sign, date, time and band
// texts and the record's text from the mode letter on, into out; returns its length.
std::size_t format_listing_line(const log_texts& texts, const log_record& record, char* out);

}  // namespace logxfer
