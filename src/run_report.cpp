// SPDX-License-Identifier: MIT
#include "run_report.h"

#include <cstdio>

#include "base/utf8.h"
#include "csv/hamlog_csv.h"
#include "option_output.h"

namespace logxfer {

namespace {

// Goes character by character. A refused byte moves the walk on by one only, so it always advances
// and a valid character right behind a stray byte is kept.
void append_utf8(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_length(text, i);
    if (n == 0 || (n == 1 && static_cast<unsigned char>(text[i]) < 0x20)) {
      out += '?';
      ++i;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
}

}  // namespace

// Cleaning comes before quoting: a line feed inside the text is already '?' by then and cannot
// split the report line.
void append_report_field(std::string& out, std::string_view text) {
  std::string field;
  append_utf8(field, text);
  append_csv_field(out, field);
}

void append_report_line(std::string& line, std::uint64_t number, std::string_view call,
                        std::string_view date, std::string_view time, std::string_view what) {
  // The buffer is emptied first, so none of the texts passed in may point into it.
  line.clear();
  line += std::to_string(number);
  line += ',';
  append_report_field(line, call);
  line += ',';
  append_report_field(line, date);
  line += ',';
  append_report_field(line, time);
  line += ',';
  append_report_field(line, what);
  line += '\n';
}

report_time report_time_of(const contact& c) {
  report_time t;
  if (c.has_time) {
    // The remainders bound the widths even for odd values: at worst "-9999-99-99"-like texts of 13
    // characters here, and "-99:-99" below, which with its zero byte fills time's 8 exactly.
    std::snprintf(t.date, sizeof t.date, "%04d-%02d-%02d", c.utc.year % 10000, c.utc.month % 100,
                  c.utc.day % 100);
    std::snprintf(t.time, sizeof t.time, "%02d:%02d", c.utc.hour % 100, c.utc.minute % 100);
  }
  return t;
}

void write_report_line(option_output& report, std::string& line, std::uint64_t number,
                       std::string_view call, std::string_view date, std::string_view time,
                       std::string_view what) {
  append_report_line(line, number, call, date, time, what);
  report.stream().write(line);
  report.check();
}

}  // namespace logxfer
