// SPDX-License-Identifier: MIT
#include "samples.h"

#include <charconv>
#include <cstdint>
#include <functional>
#include <string>

namespace logxfer::fixtures {
namespace {

// Turns two '|'-separated text sources into the bytes of a station log, an area text file and a
// dBASE area table. build_samples runs the parsers, which take the text line by line, split each
// line into columns, check every column and hand the values to the builders in fixtures.h. A
// line_context travels with each line, and the first bad column throws a sample_error naming
// source and line, so no partial result is returned. Both area forms are made from the same padded
// entries, which must arrive in ascending code order.
constexpr std::size_t log_columns = 15;

// Reports problems on one source line.
class line_context {
 public:
  // Keeps only a view of the source name, so a context must not outlive that name; here it lives
  // for a single visit.
  line_context(std::string_view source, std::size_t number) : source_(source), number_(number) {}

  // Being noreturn, it lets the checks below carry on after a call without a return of their own.
  [[noreturn]] void fail(const std::string& what) const {
    throw sample_error(std::string(source_) + ":" + std::to_string(number_) + ": " + what);
  }

 private:
  std::string_view source_;
  std::size_t number_;
};

// Calls visit(line, context) for every line that is neither blank nor a '#' comment.
void for_each_data_line(std::string_view text, std::string_view source,
                        const std::function<void(std::string_view, const line_context&)>& visit) {
  std::size_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Consumed before any filtering, so skipped lines advance too. A last line without a newline
    // needs its own case: npos + 1 wraps to 0, which would remove nothing and loop forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and comment lines are skipped, so reported numbers match the source as
    // an editor shows it.
    ++number;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    if (line.empty() || line.front() == '#') {
      continue;
    }
    visit(line, line_context(source, number));
  }
}

// Keeps empty columns: n separators give n + 1 parts, and "a||b" gives three. The parts are views
// into line and are valid only as long as its text.
std::vector<std::string_view> split(std::string_view line, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = line.find(separator);
    parts.push_back(line.substr(0, at));
    if (at == std::string_view::npos) {
      return parts;
    }
    line.remove_prefix(at + 1);
  }
}

bool all_digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

int parse_number(std::string_view text, std::string_view column, int low, int high,
                 const line_context& at) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end check is what rejects "12x".
  // A number too large for int comes back as an error.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low ||
      value > high) {
    at.fail(std::string(column) + " '" + std::string(text) + "' is not a number from " +
            std::to_string(low) + " to " + std::to_string(high));
  }
  return value;
}

std::string checked_text(std::string_view text, std::string_view column, std::size_t width,
                         const line_context& at) {
  // Refused here because the record builder would silently cut the text to the field width.
  if (text.size() > width) {
    at.fail(std::string(column) + " '" + std::string(text) + "' is longer than " +
            std::to_string(width) + " characters");
  }
  return std::string(text);
}

// An empty column gives a blank; otherwise exactly one character from allowed.
char checked_char(std::string_view text, std::string_view column, std::string_view allowed,
                  const line_context& at) {
  if (text.empty()) {
    return ' ';
  }
  // An empty allowed list accepts any single character, which the qsl column relies on.
  if (text.size() != 1 || (!allowed.empty() && allowed.find(text[0]) == std::string_view::npos)) {
    at.fail(std::string(column) + " '" + std::string(text) + "' is not valid");
  }
  return text[0];
}

std::string parse_call(std::string_view text, const line_context& at) {
  const std::size_t slash = text.find('/');
  const std::string_view call = text.substr(0, slash);
  const std::string_view portable =
      slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
  // The lengths repeat the limits of make_call_field, so that an error names the source line.
  // "JX1ABC/" and a second slash are refused too.
  if (call.empty() || (slash != std::string_view::npos && portable.empty()) ||
      portable.find('/') != std::string_view::npos || call.size() > 7 || portable.size() > 3) {
    at.fail("call '" + std::string(text) + "' is not CALL or CALL/DESIG (7 and 3 characters)");
  }
  return make_call_field(call, portable);
}

double parse_date(std::string_view text, const line_context& at) {
  // The digit check keeps out signed text such as "-00000", which parse_number would read as 0.
  if (text.size() != 6 || !all_digits(text)) {
    at.fail("date '" + std::string(text) + "' is not YYMMDD");
  }
  const int value = parse_number(text, "date", 0, 999999, at);
  // 921021 / 100 is 9210, whose last two digits give month 10; the remainder of 921021 gives day
  // 21.
  const int month = value / 100 % 100;
  const int day = value % 100;
  if (month < 1 || month > 12 || day < 1 || day > 31) {
    at.fail("date '" + std::string(text) + "' has no such month or day");
  }
  return value;
}

int parse_time(std::string_view text, const line_context& at) {
  if (text.size() != 4 || !all_digits(text)) {
    at.fail("time '" + std::string(text) + "' is not HHMM");
  }
  const int value = parse_number(text, "time", 0, 9999, at);
  if (value / 100 > 23 || value % 100 > 59) {
    at.fail("time '" + std::string(text) + "' is not a time of day");
  }
  return value;
}

log_fields parse_log_line(std::string_view line, const line_context& at) {
  const std::vector<std::string_view> c = split(line, '|');
  // Trailing empty columns count, so a line needs all 14 separators even when its last fields are
  // blank.
  if (c.size() != log_columns) {
    at.fail("expected " + std::to_string(log_columns) + " columns, found " +
            std::to_string(c.size()));
  }
  log_fields f;
  f.serial = static_cast<std::int16_t>(parse_number(c[0], "serial", 0, INT16_MAX, at));
  f.call_field = parse_call(c[1], at);
  f.date = parse_date(c[2], at);
  const int time = parse_time(c[3], at);
  if (c[4] != "J" && c[4] != "U") {
    at.fail("zone '" + std::string(c[4]) + "' is not J or U");
  }
  // J is marked by adding 10000: 2130 becomes 12130. The largest result, 12359, fits 16 bits.
  f.time_word = static_cast<std::int16_t>(c[4] == "J" ? time + 10000 : time);
  f.band_code = static_cast<std::int16_t>(parse_number(c[5], "band", 1, INT16_MAX, at));
  // Tested first because checked_char would turn an empty column into a blank, which is fine for
  // the flags but not for the mode.
  if (c[6].empty()) {
    at.fail("mode is missing");
  }
  f.mode_letter = checked_char(c[6], "mode", "ACFPRSacfprs", at);
  f.reports = checked_text(c[7], "reports", 6, at);
  f.name_field = checked_text(c[8], "name", 6, at);
  f.remarks_head = checked_text(c[9], "remarks_head", 12, at);
  f.rcv_flag = checked_char(c[10], "rcv", "1", at);
  f.send_flag = checked_char(c[11], "send", "1", at);
  f.qsl_mark = checked_char(c[12], "qsl", "", at);
  f.area_code = checked_text(c[13], "area_code", 6, at);
  f.remarks_tail = checked_text(c[14], "remarks_tail", 6, at);
  return f;
}

area_entry parse_area_line(std::string_view line, const line_context& at) {
  const std::vector<std::string_view> c = split(line, '|');
  if (c.size() != 2) {
    at.fail("expected code|name, found " + std::to_string(c.size()) + " columns");
  }
  if (c[0].size() < 4 || c[0].size() > 6 || !all_digits(c[0])) {
    at.fail("code '" + std::string(c[0]) + "' is not 4 to 6 digits");
  }
  for (const char ch : c[1]) {
    // Where char is signed, bytes above 0x7F are negative and fail the first test; where it is
    // unsigned, they fail the second.
    if (ch < 0x20 || ch > 0x7E) {
      at.fail("name '" + std::string(c[1]) + "' is not plain printable ASCII");
    }
  }
  return {std::string(c[0]), checked_text(c[1], "name", 28, at)};
}

std::string pad(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

}  // namespace

std::vector<log_fields> parse_station_log(std::string_view text, std::string_view source_name) {
  std::vector<log_fields> records;
  for_each_data_line(text, source_name, [&](std::string_view line, const line_context& at) {
    records.push_back(parse_log_line(line, at));
  });
  return records;
}

std::vector<area_entry> parse_area_table(std::string_view text, std::string_view source_name) {
  std::vector<area_entry> entries;
  for_each_data_line(text, source_name, [&](std::string_view line, const line_context& at) {
    area_entry entry = parse_area_line(line, at);
    // The converter searches the table in order of the padded code bytes.
    if (!entries.empty() && pad(entries.back().code, 6) >= pad(entry.code, 6)) {
      at.fail("code '" + entry.code + "' does not come after '" + entries.back().code + "'");
    }
    entries.push_back(std::move(entry));
  });
  return entries;
}

// The result is 34 bytes, exactly the data part of a default 35-byte dBASE record, so
// make_dbase_table neither pads nor cuts it.
std::string area_entry_bytes(const area_entry& entry) {
  return pad(entry.code, 6) + pad(entry.name, 28);
}

std::string make_area_text(const std::vector<area_entry>& entries) {
  std::string out;
  for (const area_entry& entry : entries) {
    out += area_entry_bytes(entry) + "\r\n";
  }
  return out;
}

sample_files build_samples(std::string_view station_log_source,
                           std::string_view area_table_source) {
  // The area table is parsed first, so when both sources hold errors, its error is the one
  // reported.
  const std::vector<area_entry> areas = parse_area_table(area_table_source, "area_table.txt");
  std::vector<std::string> table_records;
  for (const area_entry& entry : areas) {
    table_records.push_back(area_entry_bytes(entry));
  }
  dbase_table_options options;
  options.date = sample_table_date;
  return {make_station_log(parse_station_log(station_log_source, "station_log.txt")),
          make_area_text(areas), make_dbase_table(table_records, options)};
}

}  // namespace logxfer::fixtures
