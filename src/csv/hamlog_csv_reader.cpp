// SPDX-License-Identifier: MIT
#include "csv/hamlog_csv_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/ascii.h"
#include "base/blank_text.h"
#include "console/console.h"
#include "contact/call_sign.h"
#include "csv/hamlog_csv.h"
#include "hamlog/hamlog_contact.h"

namespace logxfer {

namespace {

// A DOS file may end with Ctrl-Z.
constexpr int end_of_file_mark = 0x1A;
constexpr int no_more = -1;

// YY/MM/DD (or YYYY/MM/DD for the years 1950-2049 that YY stands for) as DATE's YYMMDD.
bool date_text(std::string_view column, char (&out)[6]) {
  column = trim_blanks(column);
  if (column.size() == 10 && all_ascii_digits(column.substr(0, 4))) {
    const int year = (column[0] - '0') * 1000 + (column[1] - '0') * 100 + (column[2] - '0') * 10 +
                     (column[3] - '0');
    if (year < 1950 || year > 2049) return false;
    column.remove_prefix(2);
  }
  if (column.size() != 8 || column[2] != '/' || column[5] != '/' ||
      !all_ascii_digits(column.substr(0, 2)) || !all_ascii_digits(column.substr(3, 2)) ||
      !all_ascii_digits(column.substr(6, 2))) {
    return false;
  }
  std::memcpy(out, column.data(), 2);
  std::memcpy(out + 2, column.data() + 3, 2);
  std::memcpy(out + 4, column.data() + 6, 2);
  return true;
}

// HH:MM and the zone letter as TIME's HHMM and the letter.
bool time_text(std::string_view column, char (&out)[5]) {
  column = trim_blanks(column);
  if (column.size() != 6 || column[2] != ':' || !all_ascii_digits(column.substr(0, 2)) ||
      !all_ascii_digits(column.substr(3, 2))) {
    return false;
  }
  std::memcpy(out, column.data(), 2);
  std::memcpy(out + 2, column.data() + 3, 3);
  return true;
}

}  // namespace

const char* csv_skip_text(csv_skip why) {
  switch (why) {
    case csv_skip::columns:
      return "not 14 to 16 columns";
    case csv_skip::date_time:
      return "no valid date or time";
    case csv_skip::too_long:
      return "line too long";
    case csv_skip::cut_off:
      return "quote not closed before the end of the file";
    case csv_skip::no_call:
      return "no call";
  }
  return "";
}

void hamlog_csv_reader::skip(csv_skip why) {
  input_skip s;
  s.number = line_;
  s.kind = why == csv_skip::no_call     ? skip_kind::no_call
           : why == csv_skip::date_time ? skip_kind::bad_date_time
           : why == csv_skip::cut_off   ? skip_kind::cut_off
                                        : skip_kind::line_shape;
  s.why = csv_skip_text(why);
  s.line = true;
  skips_.skipped(s);
}

int hamlog_csv_reader::get() {
  if (at_ == filled_) {
    if (ended_) return no_more;
    const long got = in_.read(buffer_, sizeof buffer_);
    if (got < 0) fatal_usage(message::cant_read_input, name_);
    if (got == 0) {
      ended_ = true;
      return no_more;
    }
    at_ = 0;
    filled_ = static_cast<std::size_t>(got);
  }
  return static_cast<unsigned char>(buffer_[at_++]);
}

bool hamlog_csv_reader::read_line() {
  text_.clear();
  field_count_ = 0;
  too_long_ = false;
  cut_off_ = false;
  line_ = next_line_;

  int c = get();
  if (c == no_more || c == end_of_file_mark) return false;
  std::size_t field_start = 0;
  std::size_t quoted_end = 0;  // the bytes before this came from inside quotes
  bool quoted = false;
  bool in_quotes = false;
  const auto end_field = [&] {
    if (field_count_ < fields_.size()) {
      fields_[field_count_] = {field_start, text_.size() - field_start};
    }
    ++field_count_;
    field_start = text_.size();
    quoted = false;
  };
  const auto keep = [&](char byte) {
    if (text_.size() < line_max) {
      text_ += byte;
    } else {
      too_long_ = true;
    }
  };
  for (;; c = get()) {
    if (c == no_more) {
      cut_off_ = in_quotes;
      break;
    }
    if (c == '\n') ++next_line_;
    if (in_quotes) {
      if (c != '"') {
        // A line break inside a field is a LF in the contact, as the writer takes it, whatever
        // CRs came before it.
        while (c == '\n' && text_.size() > field_start && text_.back() == '\r') text_.pop_back();
        keep(static_cast<char>(c));
        continue;
      }
      // A doubled quote stands for one; any other quote ends the quoted part.
      const int after = get();
      if (after == '"') {
        keep('"');
        continue;
      }
      in_quotes = false;
      quoted_end = text_.size();
      if (after == no_more) break;
      c = after;
      if (c == '\n') ++next_line_;
    }
    if (c == '\n') {
      // A CR before the line end is part of it.
      if (text_.size() > std::max(field_start, quoted_end) && text_.back() == '\r') {
        text_.pop_back();
      }
      break;
    }
    if (c == ',') {
      end_field();
    } else if (c == '"' && text_.size() == field_start && !quoted) {
      quoted = true;
      in_quotes = true;
    } else {
      keep(static_cast<char>(c));
    }
  }
  end_field();
  return true;
}

bool hamlog_csv_reader::next(contact& c) {
  while (read_line()) {
    // A line with nothing on it is no contact and no fault.
    if (field_count_ == 1 && fields_[0].length == 0 && !cut_off_) continue;
    if (cut_off_) {
      skip(csv_skip::cut_off);
    } else if (too_long_) {
      skip(csv_skip::too_long);
    } else if (field_count_ < csv_min_columns || field_count_ > csv_columns) {
      skip(csv_skip::columns);
    } else if (!map(c)) {
      skip(csv_skip::date_time);
    } else if (c.call.empty()) {
      // A line without a call is no contact, whatever else it holds.
      skip(csv_skip::no_call);
    } else {
      c.number = line_;
      return true;
    }
  }
  return false;
}

bool hamlog_csv_reader::map(contact& c) {
  const auto column = [this](std::size_t i) {
    return i < field_count_ ? std::string_view(text_).substr(fields_[i].at, fields_[i].length)
                            : std::string_view();
  };
  char date[6];
  char time[5];
  if (!date_text(column(csv_column::date), date) || !time_text(column(csv_column::time), time)) {
    return false;
  }

  hamlog_field_texts f{};
  const call_parts parts = split_call_text(trim_blanks(column(csv_column::call)));
  f.calls = parts.call;
  f.potbl = parts.portable;
  f.date = {date, sizeof date};
  f.time = {time, sizeof time};
  f.his = column(csv_column::his);
  f.my = column(csv_column::my);
  f.freq = column(csv_column::freq);
  f.mode = column(csv_column::mode);
  f.code = column(csv_column::code);
  f.glid = column(csv_column::grid);
  const std::string_view qsl = column(csv_column::qsl);
  // A comma or a quote is no route: the writer leaves such a route out.
  f.qsl = qsl.empty() || qsl[0] == ',' || qsl[0] == '"' ? std::string_view() : qsl.substr(0, 1);
  f.send = qsl.size() > 1 ? qsl.substr(1, 1) : std::string_view();
  f.rcv = qsl.size() > 2 ? qsl.substr(2, 1) : std::string_view();
  f.name = column(csv_column::name);
  f.qth = column(csv_column::qth);
  const std::string_view first = trim_blanks(column(csv_column::remarks1));
  const std::string_view second = trim_blanks(column(csv_column::remarks2));
  char layout[hamlog_remarks_width];
  const bool laid_out = hamlog_remarks_layout(first, second, layout);
  f.rmks = laid_out ? std::string_view(layout, sizeof layout) : first;
  contact_of_hamlog(f, c);
  if (!c.has_time) return false;

  // The two remarks as one text; the layout kept only where it fits RMKS.
  c.remarks.assign(first);
  if (!first.empty() && !second.empty()) c.remarks += ' ';
  c.remarks.append(second);
  if (!laid_out) c.hamlog.remarks.clear();
  // HAMLOG's texts as the database holds them, only where they fit its fields.
  if (trim_blanks(f.freq).size() > hamlog_field_place("FREQ").length) c.hamlog.freq.clear();
  if (trim_blanks(f.mode).size() > hamlog_field_place("MODE").length) c.hamlog.mode.clear();
  return true;
}

}  // namespace logxfer
