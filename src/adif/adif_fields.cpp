#include "adif/adif_fields.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>

namespace logxfer {

namespace {

// The band codes of the station log and their ADIF bands. The log holds no frequency, so no
// FREQ is written; a code not listed here gives no BAND.
struct band_entry {
  std::int16_t code;
  const char* band;
};
constexpr band_entry adif_bands[] = {
    {2, "160m"},    {4, "80m"},     {8, "80m"},    {7, "40m"},     {10, "30m"},
    {14, "20m"},    {18, "17m"},    {21, "15m"},   {24, "12m"},    {28, "10m"},
    {50, "6m"},     {144, "2m"},    {145, "2m"},   {430, "70cm"},  {1200, "23cm"},
    {1296, "23cm"}, {2400, "13cm"}, {5600, "6cm"}, {10000, "3cm"},
};

// The mode letters, in either case, and their ADIF modes.
struct mode_entry {
  char letter;
  const char* mode;
};
constexpr mode_entry adif_modes[] = {
    {'A', "AM"}, {'C', "CW"}, {'F', "FM"}, {'P', "PKT"}, {'R', "RTTY"}, {'S', "SSB"},
};

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
// A byte that may stand in a call sign or a code: printable and not a blank.
bool visible(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

bool all_of(std::string_view text, bool (*test)(unsigned char)) {
  return std::all_of(text.begin(), text.end(), [test](char c) { return test(c); });
}

// A text field of the record: its bytes up to its first zero byte.
std::string_view field_text(const log_record& record, record_field f) {
  const char* start = record.text(f);
  return {start, strnlen(start, f.width)};
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Characters from..to (counted from 1) of a text, as far as it reaches.
std::string_view characters(std::string_view text, std::size_t from, std::size_t to) {
  if (text.size() < from) return {};
  return text.substr(from - 1, to - from + 1);
}

// Characters 1-6 are the call and 8-10 a portable designation, unless the seventh is neither a
// blank nor a slash: then the call is longer than six characters and the whole text is the call.
std::string adif_call(std::string_view call_text) {
  std::string call;
  if (call_text.size() <= 6 || call_text[6] == ' ' || call_text[6] == '/') {
    const std::string_view base = trimmed(characters(call_text, 1, 6));
    const std::string_view portable = trimmed(characters(call_text, 8, 10));
    // A designation with no call before it is no call sign.
    if (base.empty()) return {};
    call = base;
    if (!portable.empty()) call.append("/").append(portable);
  } else {
    call = trimmed(call_text);
  }
  if (!all_of(call, visible)) return {};
  for (char& c : call) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return call;
}

bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int two_digits(std::string_view text, std::size_t at) {
  return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

struct date_time {
  int year, month, day, hour, minute;
};

// The date text YYMMDD (years 50-99 are 1950-1999, 00-49 are 2000-2049) and the time text
// HHMM, or nothing when either is not a calendar date or a time of day.
std::optional<date_time> parse_date_time(std::string_view date, std::string_view time) {
  if (date.size() != 6 || time.size() != 4 || !all_digits(date) || !all_digits(time)) return {};
  const int yy = two_digits(date, 0);
  date_time t{yy >= 50 ? 1900 + yy : 2000 + yy, two_digits(date, 2), two_digits(date, 4),
              two_digits(time, 0), two_digits(time, 2)};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > days_in_month(t.year, t.month)) {
    return {};
  }
  if (t.hour > 23 || t.minute > 59) return {};
  return t;
}

// Zone J is Japan time, nine hours ahead of UTC: back nine hours, and a day back where that
// crosses midnight.
void japan_to_utc(date_time& t) {
  t.hour -= 9;
  if (t.hour >= 0) return;
  t.hour += 24;
  if (--t.day > 0) return;
  if (--t.month == 0) {
    t.month = 12;
    --t.year;
  }
  t.day = days_in_month(t.year, t.month);
}

void put_digits(std::string& out, int value, int count) {
  char digits[4];
  for (int i = count - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  out.append(digits, static_cast<std::size_t>(count));
}

const char* adif_band(std::int16_t code) {
  for (const band_entry& b : adif_bands) {
    if (b.code == code) return b.band;
  }
  return "";
}

const char* adif_mode(unsigned char letter) {
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A')
                                                    : static_cast<char>(letter);
  for (const mode_entry& m : adif_modes) {
    if (m.letter == upper) return m.mode;
  }
  return "";
}

// A signal report: kept when printable, reported as lost otherwise.
void set_report(adif_contact& c, std::size_t field, std::string_view report) {
  report = trimmed(report);
  if (all_of(report, printable)) {
    c.values[field] = report;
  } else {
    c.omitted.set(static_cast<std::size_t>(adif_omission::reports));
  }
}

// A free text (name, QTH, comment): ASCII goes into the field, anything else is kept as the
// log's bytes for the ADX's international field.
void set_text(adif_contact& c, std::size_t field, std::string value) {
  c.international[field] = !all_of(value, printable);
  c.values[field] = std::move(value);
}

}  // namespace

bool adif_contact::has_international() const {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (international[i] && !values[i].empty()) return true;
  }
  return false;
}

adif_contact adif_contact_of(const log_record& record, const log_texts& texts,
                             std::string_view qth) {
  adif_contact c;
  const auto omit = [&c](adif_omission why) { c.omitted.set(static_cast<std::size_t>(why)); };
  const auto at = [](const char* name) { return adif_field_index(name); };

  c.values[at("CALL")] = adif_call(texts.call_text);
  if (c.values[at("CALL")].empty()) omit(adif_omission::call);

  if (std::optional<date_time> t = parse_date_time(texts.date_text, texts.time_text)) {
    if (texts.zone_text[0] == 'J') japan_to_utc(*t);
    std::string& date = c.values[at("QSO_DATE")];
    put_digits(date, t->year, 4);
    put_digits(date, t->month, 2);
    put_digits(date, t->day, 2);
    std::string& time = c.values[at("TIME_ON")];
    put_digits(time, t->hour, 2);
    put_digits(time, t->minute, 2);
  } else {
    omit(adif_omission::date_time);
  }

  c.values[at("BAND")] = adif_band(record.word(log_field::band_code));
  if (c.values[at("BAND")].empty()) omit(adif_omission::band);
  c.values[at("MODE")] = adif_mode(record.byte(log_field::mode_letter));
  if (c.values[at("MODE")].empty()) omit(adif_omission::mode);

  // HIS, the report given, is RST_SENT; MY, the report received, is RST_RCVD.
  const std::string_view reports = field_text(record, log_field::reports);
  set_report(c, at("RST_SENT"), characters(reports, 1, 3));
  set_report(c, at("RST_RCVD"), characters(reports, 4, 6));

  set_text(c, at("NAME"), std::string(trimmed(field_text(record, log_field::name_field))));
  set_text(c, at("QTH"), std::string(trimmed(qth)));
  const std::string_view head = trimmed(field_text(record, log_field::remarks_head));
  const std::string_view tail = trimmed(field_text(record, log_field::remarks_tail));
  std::string comment(head);
  if (!head.empty() && !tail.empty()) comment += ' ';
  comment += tail;
  set_text(c, at("COMMENT"), std::move(comment));

  c.values[at("QSL_SENT")] = record.byte(log_field::send_flag) == '1' ? 'Y' : 'N';
  c.values[at("QSL_RCVD")] = record.byte(log_field::rcv_flag) == '1' ? 'Y' : 'N';

  // This program's own fields keep what ADIF has no field for: the QSL mark as it stands, and
  // the area code.
  const unsigned char mark = record.byte(log_field::qsl_mark);
  if (visible(mark)) c.values[at("APP_LOGXFER_QSL")] = static_cast<char>(mark);
  const std::string_view code = trimmed(field_text(record, log_field::area_code));
  if (all_of(code, visible)) c.values[at("APP_LOGXFER_CODE")] = code;
  return c;
}

}  // namespace logxfer
