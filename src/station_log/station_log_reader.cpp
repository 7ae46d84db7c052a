// SPDX-License-Identifier: MIT
#include "station_log/station_log_reader.h"

#include <cstring>

#include "base/ascii.h"
#include "base/blank_text.h"
#include "base/set_text.h"
#include "console/console.h"
#include "contact/contact_time.h"
#include "contact/japan.h"

namespace logxfer {

namespace {

// The band codes of the station log and their ADIF bands; a code not listed gives no band.
struct band_entry {
  std::int16_t code;
  std::string_view band;
};
constexpr band_entry bands[] = {
    {2, "160m"},    {4, "80m"},     {8, "80m"},    {7, "40m"},     {10, "30m"},
    {14, "20m"},    {18, "17m"},    {21, "15m"},   {24, "12m"},    {28, "10m"},
    {50, "6m"},     {144, "2m"},    {145, "2m"},   {430, "70cm"},  {1200, "23cm"},
    {1296, "23cm"}, {2400, "13cm"}, {5600, "6cm"}, {10000, "3cm"},
};

std::string_view band_of(std::int16_t code) {
  for (const band_entry& b : bands) {
    if (b.code == code) return b.band;
  }
  return "";
}

std::string_view mode_of(unsigned char letter) {
  for (const log_mode& m : log_modes) {
    if (m.letter == ascii_upper(static_cast<char>(letter))) return m.adif_mode;
  }
  return "";
}

// A text field of the record: its bytes up to its first zero byte.
std::string_view field_text(const log_record& record, record_field f) {
  const char* start = record.text(f);
  return {start, strnlen(start, f.width)};
}

// Characters from..to (counted from 1) of a text, as far as it reaches.
std::string_view characters(std::string_view text, std::size_t from, std::size_t to) {
  if (text.size() < from) return {};
  return text.substr(from - 1, to - from + 1);
}

// The call and its portable part; a text of six characters or fewer is a call alone.
void split_call(std::string_view call_text, contact& c) {
  c.portable_first = false;  // the log's field holds a portable part behind the call alone
  c.portable_behind.clear();
  if (call_text.size() <= call_sign_width || has_call_separator(call_text)) {
    assign_upper(c.call, trim_spaces(call_text.substr(0, call_sign_width)));
    assign_upper(c.portable, trim_spaces(portable_of_call_text(call_text)));
  } else {
    assign_upper(c.call, trim_spaces(call_text));
    c.portable.clear();
  }
}

int two_digits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// The date text YYMMDD (years 50-99 are 1950-1999, 00-49 are 2000-2049) and the time text
// HHMM in the record's zone, as UTC; false when either is no calendar date or time of day.
bool set_time(const log_texts& texts, contact& c) {
  // The lengths are known: the date is always six characters, the time time_length.
  const std::string_view date(texts.date_text, 6);
  const std::string_view time(texts.time_text, texts.time_length);
  if (date.size() != 6 || time.size() != 4 || !all_ascii_digits(date) || !all_ascii_digits(time))
    return false;
  const int yy = two_digits(date, 0);
  contact_time t{yy >= 50 ? 1900 + yy : 2000 + yy, two_digits(date, 2), two_digits(date, 4),
                 two_digits(time, 0), two_digits(time, 2)};
  if (!is_valid_time(t)) return false;
  c.utc = c.zone == 'J' ? utc_from_japan(t) : t;
  return true;
}

// A HAMLOG field's text as the HAMLOG image holds it: the source up to its first zero byte,
// blank-padded to width. The widths are a few bytes and known where it is called: the blanks
// go in first and the text over them, in place of a measure, a copy and a fill of the library.
template <std::size_t Width>
void put_padded(char* out, const char* text) {
  std::memset(out, ' ', Width);
  for (std::size_t i = 0; i < Width && text[i] != '\0'; ++i) out[i] = text[i];
}

// HAMLOG's FREQ, MODE and RMKS fields of the image that the HAMLOG modes make of the record,
// each made in a buffer of its width and set in one step.
constexpr std::size_t freq_width = 4;
constexpr std::size_t mode_width = 3;
constexpr std::size_t remarks_width = 46;
void set_hamlog_texts(const log_record& record, const log_texts& texts, hamlog_texts& h) {
  const std::string_view call_text(texts.call_text, texts.call_length);
  set_text(h.potbl, portable_of_call_text(call_text));
  char field[remarks_width];
  put_padded<freq_width>(field, texts.freq_text);
  set_text(h.freq, {field, freq_width});
  put_padded<mode_width>(field, mode_text(record.byte(log_field::mode_letter)));
  set_text(h.mode, {field, mode_width});
  // The head at the start of RMKS, the tail at its end, blanks between.
  constexpr record_field head = log_field::remarks_head, tail = log_field::remarks_tail;
  std::memset(field, ' ', remarks_width);
  put_padded<head.width>(field, record.text(head));
  put_padded<tail.width>(field + remarks_width - tail.width, record.text(tail));
  set_text(h.remarks, {field, remarks_width});
  h.remarks1.clear();  // a CSV line's alone
  h.remarks2.clear();
}

// The area key: the record's area code up to its first zero byte, terminated.
void copy_area_key(const log_record& record, char (&key)[log_field::area_code.width + 1]) {
  const std::string_view code = field_text(record, log_field::area_code);
  std::memcpy(key, code.data(), code.size());
  key[code.size()] = '\0';
}

}  // namespace

void contact_of_record(const log_record& record, const log_texts& texts, std::string_view qth,
                       contact& c) {
  split_call(std::string_view(texts.call_text, texts.call_length), c);
  c.zone = texts.zone_text[0] == 'J' ? 'J' : 'U';
  c.has_time = set_time(texts, c);
  if (!c.has_time) c.utc = {};

  set_text(c.band, band_of(record.word(log_field::band_code)));
  c.freq_mhz.clear();  // the log holds a band, no frequency
  set_text(c.mode, mode_of(record.byte(log_field::mode_letter)));
  c.submode.clear();

  // HIS, the report given, comes first; MY, the report received, second.
  const std::string_view reports = field_text(record, log_field::reports);
  set_text(c.rst_sent, trim_spaces(characters(reports, 1, 3)));
  set_text(c.rst_rcvd, trim_spaces(characters(reports, 4, 6)));

  set_text(c.name, trim_spaces(field_text(record, log_field::name_field)));
  set_text(c.qth, trim_spaces(qth));
  const std::string_view head = trim_spaces(field_text(record, log_field::remarks_head));
  const std::string_view tail = trim_spaces(field_text(record, log_field::remarks_tail));
  char remarks[log_field::remarks_head.width + 1 + log_field::remarks_tail.width];
  std::size_t length = head.size();
  if (!head.empty()) std::memcpy(remarks, head.data(), head.size());
  if (!head.empty() && !tail.empty()) remarks[length++] = ' ';
  if (!tail.empty()) std::memcpy(remarks + length, tail.data(), tail.size());
  set_text(c.remarks, {remarks, length + tail.size()});

  set_text(c.area_code, trim_spaces(field_text(record, log_field::area_code)));
  c.grid.clear();
  c.dxcc = is_station_in_japan(c.call, c.portable) ? dxcc_japan : 0;

  c.qsl_route = static_cast<char>(record.byte(log_field::qsl_mark));
  c.qsl_sent = record.byte(log_field::send_flag) == '1';
  c.qsl_rcvd = record.byte(log_field::rcv_flag) == '1';
  c.qsl_rcvd_by = contact_confirmation::card;
  set_hamlog_texts(record, texts, c.hamlog);
}

station_log_reader::station_log_reader(const std::string& path) {
  if (path == standard_input_path) {
    file_ = file_handle::standard(0);
  } else if (!file_.open(path, file_handle::mode::read)) {
    fatal_usage(message::cant_open_input, path);
  }
  records_ = std::make_unique<log_record_stream>(file_, path);
}

std::uint64_t station_log_reader::bytes_total() const {
  if (!size_) {
    file_status st;
    // Standard input has a size too when it is a plain file.
    size_ = file_.status(st) && st.regular ? st.size : 0;
  }
  return *size_;
}

void station_log_reader::read_ahead() {
  while (!ended_ && pending_ < ahead_max) {
    pending_record& p = ahead_[(first_ + pending_) % ahead_max];
    if (!records_->next(p.record)) {
      ended_ = true;
      break;
    }
    p.number = records_->number();
    p.looked_up = false;
    if (table_ != nullptr) {
      char key[log_field::area_code.width + 1];
      copy_area_key(p.record, key);
      p.code_number = area_code_number(key);
      table_->prefetch_index(p.code_number);
    }
    ++pending_;
  }
}

void station_log_reader::look_up(pending_record& p) const {
  p.looked_up = true;
  p.qth = {};
  if (table_ == nullptr) return;
  p.qth = table_->indexed_name(p.code_number);
  if (!p.qth.empty()) __builtin_prefetch(p.qth.data());
}

bool station_log_reader::next(contact& c) {
  for (;;) {
    read_ahead();
    if (pending_ == 0) {
      handed_out_ = records_->number();  // the empty records at the end of the log
      return false;
    }
    pending_record& p = ahead_[first_];
    if (!p.looked_up) look_up(p);
    if (pending_ > 1) {
      pending_record& after = ahead_[(first_ + 1) % ahead_max];
      if (!after.looked_up) look_up(after);
    }
    first_ = (first_ + 1) % ahead_max;
    --pending_;
    handed_out_ = p.number;
    c.number = p.number;
    // The record stays in its place in the ring until the next call reads over it.
    const log_texts texts = decode_log_record(p.record);
    contact_of_record(p.record, texts, p.qth, c);
    if (c.call.empty() || !c.has_time) {
      if (skips_ != nullptr) {
        input_skip s;
        s.number = p.number;
        s.call = trim_spaces(std::string_view(texts.call_text, texts.call_length));
        s.date = trim_spaces(texts.date_text);
        s.time = trim_spaces(texts.time_text);
        s.kind = c.call.empty() ? skip_kind::no_call : skip_kind::bad_date_time;
        s.why = c.call.empty() ? "no call sign" : "a date or time that does not exist";
        skips_->skipped(s);
      }
      continue;
    }
    return true;
  }
}

}  // namespace logxfer
