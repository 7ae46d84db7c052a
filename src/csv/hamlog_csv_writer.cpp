#include "csv/hamlog_csv_writer.h"

#include <cstring>

#include "base/decimal_text.h"
#include "contact/japan.h"
#include "csv/hamlog_csv.h"
#include "hamlog/hamlog_bands.h"

namespace logxfer {

namespace {

void put_two(std::string& line, int value) {
  char digits[2];
  put_digits(digits, static_cast<std::uint32_t>(value), 2);
  line.append(digits, 2);
}

// The frequency column: the frequency the source gave; else HAMLOG's FREQ text while it is a
// number of MHz ("3.8"; the station log's "14." as 14); else the band's number of MHz; else a
// FREQ text HAMLOG held for no band this program knows.
std::string_view freq_column(const contact& c, char (&buffer)[mhz_text_max + 1]) {
  std::uint64_t hz = 0;
  if (!c.freq_mhz.empty() && parse_mhz(c.freq_mhz, hz)) {
    return {buffer, format_mhz(hz, buffer)};
  }
  std::string_view text = hamlog_freq_for(c);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (parse_mhz(text, hz)) return {buffer, format_mhz(hz, buffer)};
  if (const hamlog_band* band = hamlog_band_for(c)) return band->mhz_text;
  return text;
}

bool needs_quotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

// The route of the QSL column, one visible character other than a comma or a quote; a blank
// for none.
char csv_route(char route) {
  const auto c = static_cast<unsigned char>(route);
  return c > 0x20 && c < 0x7F && route != ',' && route != '"' ? route : ' ';
}

}  // namespace

void append_csv_field(std::string& line, std::string_view text) {
  if (!needs_quotes(text)) {
    line.append(text);
    return;
  }
  line += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      line += "\"\"";
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      // CR LF inside the field: the LF alone, which the stream turns into CR LF again.
    } else {
      line += c;
    }
  }
  line += '"';
}

void hamlog_csv_writer::add(const contact& c) {
  std::string& l = line_;
  l.clear();
  ++tally_.contacts;

  if (needs_quotes(c.call) || needs_quotes(c.portable)) {
    std::string call = c.call;  // an odd source's call: not met in HAMLOG's own files
    if (!c.portable.empty()) call.append("/").append(c.portable);
    append_csv_field(l, call);
  } else {
    l.append(c.call);
    if (!c.portable.empty()) l.append("/").append(c.portable);
  }
  l += ',';

  if (c.has_time) {
    const hamlog_time t = hamlog_time_of(c, zone_);
    put_two(l, t.local.year % 100);
    l += '/';
    put_two(l, t.local.month);
    l += '/';
    put_two(l, t.local.day);
    l += ',';
    put_two(l, t.local.hour);
    l += ':';
    put_two(l, t.local.minute);
    l += t.zone;
  } else {
    ++tally_.no_date_time;
    l += ',';
  }
  l += ',';

  append_csv_field(l, c.rst_sent);
  l += ',';
  append_csv_field(l, c.rst_rcvd);
  l += ',';
  char freq[mhz_text_max + 1];
  const std::string_view f = freq_column(c, freq);
  if (f.empty()) ++tally_.no_band;
  append_csv_field(l, f);
  l += ',';
  const std::string_view mode = hamlog_mode_for(c).text;
  if (mode.empty()) ++tally_.no_mode;
  append_csv_field(l, mode);
  l += ',';
  append_csv_field(l, c.area_code);
  l += ',';
  append_csv_field(l, c.grid);
  l += ',';

  l += csv_route(c.qsl_route);
  l += c.qsl_sent ? csv_mark : ' ';
  l += c.qsl_rcvd ? csv_mark : ' ';
  l += ',';

  append_csv_field(l, c.name);
  l += ',';
  append_csv_field(l, c.qth);
  l += ',';
  const hamlog_remarks_parts remarks = hamlog_remarks_of(c);
  append_csv_field(l, remarks.first);
  l += ',';
  append_csv_field(l, remarks.second);
  l += ',';
  l += in_japan(c) ? csv_in_japan : csv_abroad;
  l += ",\n";  // the empty sixteenth column, then the line end
  out_.write(l);
}

std::string hamlog_csv_writer::summary() const {
  std::string out = std::to_string(tally_.contacts);
  out += tally_.contacts == 1 ? " contact written" : " contacts written";
  out += "; columns left empty:";
  bool first = true;
  const auto cause = [&out, &first](std::uint64_t count, const char* name) {
    if (count == 0) return;
    out += first ? " " : ", ";
    first = false;
    out += std::to_string(count) + " " + name;
  };
  cause(tally_.no_date_time, "no valid date/time");
  cause(tally_.no_band, "unknown band");
  cause(tally_.no_mode, "unknown mode");
  if (first) out += " none";
  return out;
}

}  // namespace logxfer
