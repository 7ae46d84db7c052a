// SPDX-License-Identifier: MIT
// The sample data set: readable sources (a '|'-separated station log and area
// table) turned into the station log file and both forms of the area table.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures.h"

namespace logxfer::fixtures {

// A malformed source line; the message names the source and line number.
class sample_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct area_entry {
  std::string code;  // 4 to 6 digits
  std::string name;  // up to 28 printable ASCII characters
};

// Date stamped into the sample dBASE table header, so the file is reproducible.
inline constexpr std::array<unsigned char, 3> sample_table_date{93, 6, 30};

// Source lines are "serial|call|date|time|zone|band|mode|reports|name|
// remarks_head|rcv|send|qsl|area_code|remarks_tail"; blank lines and lines
// starting with '#' are skipped.  call is "CALL" or "CALL/DESIG"; date is
// YYMMDD; time is HHMM; zone is J or U; band is the record's band code; rcv
// and send are empty or 1; qsl is empty or one character.
std::vector<log_fields> parse_station_log(std::string_view text, std::string_view source_name);

// Source lines are "code|name", in ascending order of the blank-padded code.
std::vector<area_entry> parse_area_table(std::string_view text, std::string_view source_name);

// The 34 bytes of an area entry: code padded to 6, name padded to 28.
std::string area_entry_bytes(const area_entry& entry);

// The area table text form: one 34-byte entry per line, CR LF line ends.
std::string make_area_text(const std::vector<area_entry>& entries);

struct sample_files {
  std::string station_log;  // SAMPLE.ZQ
  std::string area_text;    // ALLJA.TXT
  std::string area_dbase;   // ALLJA.DBF
};

// Builds all three sample files from the two sources. Throws sample_error.
sample_files build_samples(std::string_view station_log_source, std::string_view area_table_source);

}  // namespace logxfer::fixtures
