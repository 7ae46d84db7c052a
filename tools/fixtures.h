// SPDX-License-Identifier: MIT
// Byte-exact builders of the files logxfer reads, from a readable description: station log
// records (with the Microsoft Binary Format date inside them), whole station logs, and dBASE III
// area tables. Shared by the tests, the fuzz seeds, the benchmark's inputs and the sample files.
// The builders are pure: they return bytes and never touch the file system.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "station_log/log_record.h"

namespace logxfer::fixtures {

// Encodes v as a 4-byte Microsoft Binary Format single, in file order.
// v is first rounded to the nearest float; every normal float whose magnitude
// is below 2^127 is encoded exactly. Out-of-range values:
//  - 0, -0 and magnitudes below 2^-126 (float subnormals) give 00 00 00 00,
//    which is also what the reader makes of exponent bytes 0..2;
//  - magnitudes of 2^127 and above (including infinities) clamp to the
//    largest MBF magnitude, (2 - 2^-23) * 2^126, keeping the sign.
// Throws std::invalid_argument for NaN, which MBF cannot express.
std::array<unsigned char, 4> mbf_from_double(double v);

// One station log record. Text members are copied byte for byte (they may
// hold '\0' and bytes above 0x7F), cut to the field width, and padded with
// blanks when shorter.
struct log_fields {
  std::int16_t serial = 1;  // 0 marks an empty record
  std::array<unsigned char, 4> spare{};
  std::string call_field;  // 10 bytes; see make_call_field()
  double date = 0;         // YYMMDD as a whole number, stored as MBF
  std::optional<std::array<unsigned char, 4>> date_bytes;  // raw MBF; wins over date
  std::int16_t time_word = 0;                              // HHMM, plus 10000 for JST
  std::int16_t band_code = 0;
  char mode_letter = ' ';
  std::string reports;       // 6 bytes: his report then mine, 3 each
  std::string name_field;    // 6 bytes
  std::string remarks_head;  // 12 bytes
  char rcv_flag = ' ';
  char send_flag = ' ';
  char qsl_mark = ' ';
  std::string area_code;     // 6 bytes
  std::string remarks_tail;  // 6 bytes
};

// Returns the log_record_size (64) bytes of the record for f.
std::string make_log_record(const log_fields& f);

// A station log file: the records back to back.
std::string make_station_log(const std::vector<log_fields>& records);

// The same for count records made one at a time, record i (counted from 0) by make(i), so that
// a log of hundreds of thousands of records is never held as a list.
template <class Make>
std::string make_station_log(std::size_t count, Make make) {
  std::string out;
  out.reserve(count * log_record_size);
  for (std::size_t i = 0; i < count; ++i) out += make_log_record(make(i));
  return out;
}

// Builds the 10-byte call field: a call of up to six characters is padded to
// six and followed by '/' when a portable designation is given (blank
// otherwise); a seven-character call fills position 7 itself. The
// designation (up to three characters) fills positions 8-10.
// Throws std::invalid_argument when call or portable is too long.
std::string make_call_field(std::string_view call, std::string_view portable = {});

struct dbase_table_options {
  unsigned char version = 0x03;
  std::array<unsigned char, 3> date{92, 10, 21};  // YY MM DD of last update
  // Record length stored in the header and used for every record. The field
  // descriptors always describe CODE C(6) and NAME C(28), whatever this is.
  std::uint16_t record_length = 35;
  // Header length stored in the header. Records start at this offset: the
  // header block is padded with zero bytes after the 0x0D terminator, or cut,
  // to reach it. Default: 32 + 32 * 2 + 1 = 97. Must be at least 32.
  std::optional<std::uint16_t> header_length;
  // Record count stored in the header; default entries.size().
  std::optional<std::uint32_t> record_count;
  std::set<std::size_t> deleted;  // indices of records flagged '*'
  bool eof_mark = true;           // append 0x1A after the last record
};

// Builds a dBASE III area table. Each entry is the record's field data
// (code then name), padded with blanks or cut to record_length - 1 bytes.
// Throws std::invalid_argument for a deleted index past the entries or a
// header_length below 32.
std::string make_dbase_table(const std::vector<std::string>& entries,
                             const dbase_table_options& options = {});

}  // namespace logxfer::fixtures
