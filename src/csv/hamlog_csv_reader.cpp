// SPDX-License-Identifier: MIT
#include "csv/hamlog_csv_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/ascii.h"
#include "base/blank_text.h"
#include "base/set_text.h"
#include "base/utf8.h"
#include "console/console.h"
#include "contact/call_sign.h"
#include "contact/contact_time.h"
#include "csv/hamlog_csv.h"
#include "hamlog/hamlog_contact.h"

namespace logxfer {

namespace {

// A DOS file may end with Ctrl-Z.
constexpr int end_of_file_mark = 0x1A;
constexpr int no_more = -1;
constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// The call column's text: a byte order mark behind blanks, which the line's start did not take
// for one, is no more part of the call than the mark at the line's start.
std::string_view call_text(std::string_view column) {
  std::string_view text = trim_blanks(column);
  // Files joined more than once leave marks one after another; a call holds none of them, and a
  // call written with one would lose it when read again at the start of a file.
  while (text.starts_with(utf8_byte_order_mark)) {
    text = trim_blanks(text.substr(utf8_byte_order_mark.size()));
  }
  return text;
}

// A number of one or two digits ("1", "05") at the front of text, taken off it.
bool take_number(std::string_view& text, std::size_t max_digits, int& value) {
  std::size_t n = 0;
  value = 0;
  while (n < text.size() && n < max_digits && is_ascii_digit(text[n])) {
    value = value * 10 + (text[n] - '0');
    ++n;
  }
  if (n == 0) return false;
  text.remove_prefix(n);
  return true;
}

bool take_char(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// The date column: Y/M/D, the year in two digits (1950-2049) or four, month and day in one or
// two ("92/10/21", "2026/1/5", "26/1/5", "1949/01/02").
bool parse_csv_date(std::string_view column, contact_time& t) {
  std::string_view rest = trim_blanks(column);
  const std::size_t slash = rest.find('/');
  if (slash != 2 && slash != 4) return false;
  if (!all_ascii_digits(rest.substr(0, slash))) return false;
  int year = 0;
  for (std::size_t i = 0; i < slash; ++i) year = year * 10 + (rest[i] - '0');
  if (slash == 2) year += year >= 50 ? 1900 : 2000;
  rest.remove_prefix(slash + 1);
  t.year = year;
  return take_number(rest, 2, t.month) && take_char(rest, '/') && take_number(rest, 2, t.day) &&
         rest.empty();
}

// The time column: hours and minutes, with a colon or without, seconds or none (dropped), and the
// zone: J for JST, U or Z for UTC ("08:30J", "0100J", "21:30:15J", "12:00Z"). The zone letter
// is returned as the contact keeps it, 'J' or 'U'.
bool parse_csv_time(std::string_view column, contact_time& t, char& zone) {
  std::string_view rest = trim_blanks(column);
  if (rest.empty()) return false;
  const char letter = ascii_upper(rest.back());
  if (letter != 'J' && letter != 'U' && letter != 'Z') return false;
  zone = letter == 'J' ? 'J' : 'U';
  rest.remove_suffix(1);
  // The shapes a time takes, 9 for a digit.
  const bool colons = rest.size() > 2 && rest[2] == ':';
  const bool seconds = rest.size() == (colons ? 8u : 6u);
  const std::string_view shape =
      colons ? (seconds ? "99:99:99" : "99:99") : (seconds ? "999999" : "9999");
  if (rest.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] == '9' ? !is_ascii_digit(rest[i]) : rest[i] != shape[i]) return false;
  }
  const auto two = [&rest](std::size_t at) { return (rest[at] - '0') * 10 + (rest[at + 1] - '0'); };
  const std::size_t step = colons ? 3 : 2;
  t.hour = two(0);
  t.minute = two(step);
  return !seconds || two(2 * step) <= 59;
}

}  // namespace

const char* csv_skip_text(csv_skip why) {
  switch (why) {
    case csv_skip::columns:
      return "not 14 to 16 columns";
    case csv_skip::date:
      return "no valid date";
    case csv_skip::time:
      return "no valid time";
    case csv_skip::too_long:
      return "line too long";
    case csv_skip::cut_off:
      return "quote not closed before the end of the file";
    case csv_skip::no_call:
      return "no call";
  }
  return "";
}

int hamlog_csv_reader::get() {
  if (at_ == filled_) {
    if (ended_) return no_more;
    const long got = in_.read(buffer_, sizeof buffer_);
    if (got < 0) fatal_usage(message::cant_read_input, name_);
    buffer_offset_ += filled_;
    at_ = 0;
    filled_ = 0;
    if (got == 0) {
      ended_ = true;
      return no_more;
    }
    filled_ = static_cast<std::size_t>(got);
  }
  return static_cast<unsigned char>(buffer_[at_++]);
}

void hamlog_csv_reader::unget() { --at_; }

namespace {

// Where the QSL column's characters lie in the input. Between two of the column's quotes,
// doubled quotes and quoted line breaks its characters are its bytes one for one (a run), so
// that only those rarer places are noted and the bytes between them cost nothing.
struct qsl_place {
  std::uint64_t run_at = 0;     // the input's offset where the run begins
  std::size_t run_from = 0;     // the characters of the column before it
  std::uint64_t text_end = 0;   // where the column's characters end, at the last place noted
  std::uint64_t mark_at = 0;    // the received mark's bytes, once placed
  std::size_t mark_length = 0;  // 0 until placed

  void begin(std::uint64_t at) { run_at = text_end = at; }
  // Before a quote, a doubled quote or a line break, with n characters of the column so far:
  // a mark inside the run ends there is placed.
  void end_run(std::size_t n) {
    if (mark_length == 0 && n >= csv_qsl_width) {
      mark_at = run_at + (csv_qsl_width - 1 - run_from);
      mark_length = 1;
    }
    if (n > run_from) text_end = run_at + (n - run_from);
  }
  // The quote that opens the column's quoted part, at its start: the text begins behind it.
  void open_quote(std::uint64_t after) { run_at = text_end = after; }
  // The quote that closes it, ending at after, with n characters so far.
  void close_quote(std::size_t n, std::uint64_t after) {
    end_run(n);
    run_at = after;
    run_from = n;
  }
  // One character of two bytes or one (a doubled quote, a quoted line break) from at to after.
  void character(std::size_t n, std::uint64_t at, std::uint64_t after) {
    end_run(n);
    if (mark_length == 0 && n == csv_qsl_width - 1) {
      mark_at = at;
      mark_length = static_cast<std::size_t>(after - at);
    }
    text_end = run_at = after;
    run_from = n + 1;
  }
};

}  // namespace

bool hamlog_csv_reader::next_line() { return read_line<true>(); }

template <bool Places>
bool hamlog_csv_reader::read_line() {
  text_.clear();
  field_count_ = 0;
  too_long_ = false;
  cut_off_ = false;
  line_ = next_line_;
  if constexpr (Places) {
    place_ = {};
    place_.line = line_;
    place_.begin = offset();
  }

  int c = get();
  if (c == no_more || c == end_of_file_mark) return false;
  std::size_t field_start = 0;
  bool quoted = false;
  bool in_quotes = false;
  qsl_place qsl;
  // The places are noted only for a reader asked for them: the contacts' byte loop stays as
  // small as it can be.
  const auto in_qsl = [&] {
    if constexpr (Places) return field_count_ == csv_column::qsl;
    return false;
  };
  const auto qsl_characters = [&] { return text_.size() - field_start; };
  const auto end_field = [&] {
    if (in_qsl()) {
      qsl.end_run(qsl_characters());
      place_.qsl_characters = qsl_characters();
    }
    if (field_count_ < fields_.size()) {
      fields_[field_count_] = {field_start, text_.size() - field_start};
    }
    ++field_count_;
    field_start = text_.size();
    quoted = false;
    if (in_qsl()) qsl.begin(offset());
  };
  const auto keep = [&](char byte) {
    if (text_.size() < line_max) {
      text_ += byte;
    } else {
      too_long_ = true;
    }
  };
  // A line break is CR LF, LF or CR alone (a file of the old Macintosh's ends).
  const auto line_break = [&](int byte) {
    if (byte != '\r' && byte != '\n') return false;
    if (byte == '\r') {
      const int after = get();
      if (after != '\n' && after != no_more) unget();
    }
    ++next_line_;
    return true;
  };
  // A line's first field may begin with the byte order mark of UTF-8, which is no text: the
  // file's own, or that of a file joined to the end of another.
  const auto at_field_start = [&] {
    return text_.size() == field_start || (field_count_ == 0 && text_ == utf8_byte_order_mark);
  };
  for (;; c = get()) {
    if (c == no_more) {
      cut_off_ = in_quotes;
      if constexpr (Places) place_.end = offset();
      break;
    }
    if (in_quotes) {
      if (c != '"') {
        if (c == '\r' || c == '\n') {
          // A line break inside a field is a blank of its text: a contact is one line.
          const std::uint64_t at = offset() - 1;
          line_break(c);
          if (in_qsl()) qsl.character(qsl_characters(), at, offset());
          c = ' ';
        }
        keep(static_cast<char>(c));
        continue;
      }
      // A doubled quote stands for one; any other quote ends the quoted part.
      const std::uint64_t at = offset() - 1;
      const int after = get();
      if (after == '"') {
        if (in_qsl()) qsl.character(qsl_characters(), at, offset());
        keep('"');
        continue;
      }
      in_quotes = false;
      if (after == no_more) {
        if (in_qsl()) qsl.close_quote(qsl_characters(), offset());
        if constexpr (Places) place_.end = offset();
        break;
      }
      if (in_qsl()) qsl.close_quote(qsl_characters(), offset() - 1);
      c = after;
    }
    if (c == '\r' || c == '\n') {
      if constexpr (Places) place_.end = offset() - 1;
      line_break(c);
      break;
    }
    if (c == ',') {
      end_field();
    } else if (c == '"' && at_field_start() && !quoted) {
      quoted = true;
      in_quotes = true;
      if (in_qsl()) qsl.open_quote(offset());
    } else {
      keep(static_cast<char>(c));
    }
  }
  end_field();
  if constexpr (Places) {
    place_.columns = field_count_;
    place_.too_long = too_long_;
    place_.mark_at = qsl.mark_length > 0 ? qsl.mark_at : qsl.text_end;
    place_.mark_length = qsl.mark_length;
  }
  // The mark begins the first field: the bytes of an empty first field's followers do not.
  if (fields_[0].length >= utf8_byte_order_mark.size() && text_.starts_with(utf8_byte_order_mark)) {
    drop_byte_order_mark();
  }
  return true;
}

void hamlog_csv_reader::drop_byte_order_mark() {
  const std::size_t n = utf8_byte_order_mark.size();
  text_.erase(0, n);
  byte_order_mark_ = true;
  for (std::size_t i = 0; i < std::min(field_count_, fields_.size()); ++i) {
    if (i == 0) {
      fields_[i].length -= n;
    } else {
      fields_[i].at -= n;
    }
  }
}

// Decides, at the first line with bytes above ASCII, whether the file is UTF-8 (a byte order
// mark, or that line whole UTF-8 sequences; code page 932's texts as good as never are), and
// in a UTF-8 file makes each such line's fields code page 932, as the contact holds its texts.
void hamlog_csv_reader::take_encoding() {
  if (encoding_ == encoding::cp932) return;
  if (!byte_order_mark_ && std::all_of(text_.begin(), text_.end(), [](char b) {
        return static_cast<unsigned char>(b) < 0x80;
      })) {
    return;
  }
  if (encoding_ == encoding::undecided) {
    encoding_ = byte_order_mark_ || is_utf8_text(text_) ? encoding::utf8 : encoding::cp932;
  }
  if (encoding_ != encoding::utf8 || !is_utf8_text(text_)) return;
  if (!encoder_) encoder_ = std::make_unique<cp932_encoder>();
  if (!encoder_->ready()) fail_plainly("this system has no converter to Shift-JIS (CP932)");
  converted_.clear();
  for (std::size_t i = 0; i < std::min(field_count_, fields_.size()); ++i) {
    const std::size_t at = converted_.size();
    replaced_ += encoder_->append_cp932_text(
        std::string_view(text_).substr(fields_[i].at, fields_[i].length), converted_);
    fields_[i] = {at, converted_.size() - at};
  }
  text_.swap(converted_);
  ++utf8_lines_;
}

void hamlog_csv_reader::skip(csv_skip why, std::string_view seen) {
  // The column as the report shows it: printable ASCII, at most a date's or a time's length
  // and a few more.
  constexpr std::size_t seen_max = 24;
  char shown[seen_max];
  seen = trim_blanks(seen);
  const std::size_t n = std::min(seen.size(), seen_max);
  for (std::size_t i = 0; i < n; ++i) {
    shown[i] = is_printable_ascii(static_cast<unsigned char>(seen[i])) ? seen[i] : '?';
  }
  input_skip s;
  s.number = line_;
  s.kind = why == csv_skip::no_call                         ? skip_kind::no_call
           : why == csv_skip::date || why == csv_skip::time ? skip_kind::bad_date_time
           : why == csv_skip::cut_off                       ? skip_kind::cut_off
                                                            : skip_kind::line_shape;
  s.why = csv_skip_text(why);
  s.seen = {shown, n};
  s.line = true;
  skips_.skipped(s);
}

std::string hamlog_csv_reader::input_note(const std::string& input) const {
  const std::uint64_t n = utf8_lines_;
  if (n == 0) return {};
  std::string line =
      std::to_string(n) + (n == 1 ? " line" : " lines") + " of " + input + " read as UTF-8";
  if (replaced_ > 0) {
    line += "; " + std::to_string(replaced_) + (replaced_ == 1 ? " character" : " characters") +
            " without a Shift-JIS (CP932) form written as ?";
  }
  return line;
}

bool hamlog_csv_reader::next(contact& c) {
  while (read_line<false>()) {
    // A line with nothing on it is no contact and no fault.
    if (field_count_ == 1 && fields_[0].length == 0 && !cut_off_) continue;
    if (cut_off_) {
      skip(csv_skip::cut_off);
    } else if (too_long_) {
      skip(csv_skip::too_long);
    } else if (field_count_ < csv_min_columns || field_count_ > csv_columns) {
      skip(csv_skip::columns);
    } else {
      take_encoding();
      if (!map(c)) continue;
      if (c.call.empty()) {
        // A line without a call is no contact, whatever else it holds.
        skip(csv_skip::no_call);
        continue;
      }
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
  contact_time local;
  char zone = 'U';
  const std::string_view date = column(csv_column::date);
  const std::string_view time = column(csv_column::time);
  if (!parse_csv_date(date, local) || local.month < 1 || local.month > 12 || local.day < 1 ||
      local.day > days_in_month(local.year, local.month)) {
    skip(csv_skip::date, date);
    return false;
  }
  if (!parse_csv_time(time, local, zone) || !is_valid_time(local)) {
    skip(csv_skip::time, time);
    return false;
  }

  hamlog_field_texts f{};
  const call_parts parts = split_call_text(call_text(column(csv_column::call)));
  f.calls = parts.call;
  f.potbl = parts.portable;
  f.his = column(csv_column::his);
  f.my = column(csv_column::my);
  f.freq = trim_blanks(column(csv_column::freq));
  // The mode as HAMLOG writes it, in capitals.
  assign_upper(mode_, trim_blanks(column(csv_column::mode)));
  f.mode = mode_;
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

  // The date and time of the line's own forms, which a HAMLOG record has no room for (seconds,
  // a four-digit year outside 1950-2049).
  c.has_time = true;
  c.utc = zone == 'J' ? utc_from_japan(local) : local;
  // The portable part where the line put it, before the call or behind it ("JA1ABC/KH6").
  c.portable_first = parts.portable_first;
  assign_upper(c.portable_behind, parts.behind);
  c.zone = zone;

  // The two remarks as one text; the layout kept only where it fits RMKS, the columns apart.
  c.remarks.assign(first);
  if (!first.empty() && !second.empty()) c.remarks += ' ';
  c.remarks.append(second);
  if (!laid_out) c.hamlog.remarks.clear();
  set_text(c.hamlog.remarks1, first);
  set_text(c.hamlog.remarks2, second);
  return true;
}

}  // namespace logxfer
