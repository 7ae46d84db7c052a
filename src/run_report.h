// SPDX-License-Identifier: MIT
// The --report file of the option runs that change a log (--append, --confirm): a CSV of one
// line for each contact they tell of, in UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "contact/contact.h"

namespace logxfer {

// The report's columns.
inline constexpr std::string_view run_report_header = "number,call,date,time,what\n";

// A field of the report, quoted when it holds a comma, a double quote or a line end. A byte
// that begins no UTF-8 character (a Shift-JIS text) or a control character is put as '?'.
void append_report_field(std::string& out, std::string_view text);

// One line of the report, its line end included.
void append_report_line(std::string& line, std::uint64_t number, std::string_view call,
                        std::string_view date, std::string_view time, std::string_view what);

class option_output;

// One line of the report written to its file, line being the run's buffer for it; a failed
// write ends the run.
void write_report_line(option_output& report, std::string& line, std::uint64_t number,
                       std::string_view call, std::string_view date, std::string_view time,
                       std::string_view what);

// The date and time columns of a contact's start in UTC ("2024-01-02", "10:05"); empty
// without a time.
struct report_time {
  char date[16] = "";
  char time[8] = "";
};
report_time report_time_of(const contact& c);

}  // namespace logxfer
