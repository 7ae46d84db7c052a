// SPDX-License-Identifier: MIT
#include "adif/adif_contact_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "adif/adi_parallel_contacts.h"
#include "adif/adi_reader.h"
#include "adif/adif_fields.h"
#include "adif/adif_user_fields.h"
#include "adif/adx_reader.h"
#include "adif/field_name_table.h"
#include "base/ascii.h"
#include "base/blank_text.h"
#include "base/utf8.h"
#include "console/console.h"
#include "contact/call_sign.h"
#include "contact/japan.h"
#include "hamlog/hamlog_contact.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_qsl.h"
#include "host/shift_jis.h"

namespace logxfer {

namespace {

// The fields the mapping reads, in the order of their names: those the ADIF writer writes (with
// their _INTL forms) and those it reads alone.
constexpr std::size_t read_field_count = [] {
  std::size_t n = adif_read_only_fields.size();
  for (const adif_field& f : adif_fields) n += f.intl_name.empty() ? 1 : 2;
  return n;
}();
constexpr std::array<std::string_view, read_field_count> field_names = [] {
  std::array<std::string_view, read_field_count> names{};
  std::size_t n = 0;
  for (const adif_field& f : adif_fields) {
    names[n++] = f.name;
    if (!f.intl_name.empty()) names[n++] = f.intl_name;
  }
  for (const std::string_view name : adif_read_only_fields) names[n++] = name;
  std::sort(names.begin(), names.end());
  return names;
}();
static_assert(std::adjacent_find(field_names.begin(), field_names.end()) == field_names.end(),
              "a field named twice");

// The place of a field the mapping reads among field_names, found while compiling.
consteval std::size_t in(std::string_view name) {
  for (std::size_t i = 0; i < field_names.size(); ++i) {
    if (field_names[i] == name) return i;
  }
  throw "not a field the mapping reads";
}

// The values of one record by field, the first of each name; empty for a field not there. A
// slot counts only where its bit in found is set, so that a record clears one word, not a view
// of every field.
static_assert(field_names.size() <= 64, "the fields found no longer fit one word of bits");
struct values {
  // Left unset until found: a string_view would be cleared on construction.
  struct place {
    const char* data;
    std::size_t size;
  };
  std::array<place, field_names.size()> of;
  std::uint64_t found = 0;
  std::string_view operator[](std::size_t f) const {
    return found >> f & 1 ? std::string_view(of[f].data, of[f].size) : std::string_view{};
  }
};

// One comparison of bytes for each field of a record.
constexpr field_name_table<field_names.size()> names_by_hash{field_names};
static_assert(names_by_hash.usable(), "no multiplier gives every field name its own place");

void collect(const adif_record& r, values& v) {
  v.found = 0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const std::size_t at = names_by_hash.find(r.name(i));
    if (at == field_names.size()) continue;
    // The first field of a name that holds a value counts.
    const std::uint64_t bit = std::uint64_t{1} << at;
    if ((v.found & bit) != 0) continue;
    const std::string_view value = r.value(i);
    if (value.empty()) continue;
    v.of[at] = {value.data(), value.size()};
    v.found |= bit;
  }
}

void assign_lower(std::string& to, std::string_view from) {
  to.assign(from);
  for (char& c : to) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

int number_of(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }
int month_days(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap(year) ? 29 : days[month - 1];
}

// QSO_DATE YYYYMMDD and TIME_ON HHMM or HHMMSS (the seconds dropped), as a moment that exists.
bool parse_start(std::string_view date, std::string_view time, contact_time& t) {
  if (date.size() != 8 || !all_ascii_digits(date)) return false;
  if ((time.size() != 4 && time.size() != 6) || !all_ascii_digits(time)) return false;
  t = {number_of(date.substr(0, 4)), number_of(date.substr(4, 2)), number_of(date.substr(6, 2)),
       number_of(time.substr(0, 2)), number_of(time.substr(2, 2))};
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 ||
      t.day > month_days(t.year, t.month)) {
    return false;
  }
  return t.hour <= 23 && t.minute <= 59 && (time.size() == 4 || number_of(time.substr(4, 2)) <= 59);
}

bool all_ascii(std::string_view text) {
  unsigned char any = 0;
  for (char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// A text that is no UTF-8 came from a program that writes the log's own code page: its
// Shift-JIS characters are kept, and a byte that begins none is put as '?'.
bool append_as_shift_jis(std::string& to, std::string_view text) {
  bool replaced = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (is_shift_jis_first(b) && i + 1 < text.size() &&
        is_shift_jis_second(static_cast<unsigned char>(text[i + 1]))) {
      to.append(text.substr(i, 2));
      ++i;
    } else if (b < 0x80 || is_shift_jis_half_width(b)) {
      to += static_cast<char>(b);
    } else {
      to += '?';
      replaced = true;
    }
  }
  return replaced;
}

// Parses "Y" the way ADIF's QSL fields give it, in either case.
bool yes(std::string_view mark) {
  mark = trim_line_space(mark);
  return mark.size() == 1 && (mark[0] == 'Y' || mark[0] == 'y');
}

// A card received: Y, or V (a confirmation verified against the card, for an award).
bool received(std::string_view mark) {
  mark = trim_line_space(mark);
  return yes(mark) || (mark.size() == 1 && (mark[0] == 'V' || mark[0] == 'v'));
}

// The QSL marks of a record, read from the side its file speaks from. An eQSL inbox holds the
// cards other stations sent: their report (RST_SENT, the user's MY), their card (QSL_SENT, not
// the user's), each one an eQSL the user received. A LoTW report holds LoTW's confirmations.
// A route is chosen by QSL_SENT_VIA, else QSL_RCVD_VIA.
void read_qsl(const values& v, adif_download download, bool own_export, contact& c) {
  const std::string_view route = trim_line_space(v[in("APP_LOGXFER_QSL")]);
  const std::string_view via =
      trim_line_space(!trim_line_space(v[in("QSL_SENT_VIA")]).empty() ? v[in("QSL_SENT_VIA")]
                                                                      : v[in("QSL_RCVD_VIA")]);
  const char via_route = via.size() == 1 ? hamlog_route_of_via(via[0]) : 0;
  // The bureau unless the record says otherwise; a record of this program's own export, which
  // writes the mark whenever there is one, had none when it carries no APP_LOGXFER_QSL.
  c.qsl_route = !route.empty() ? route[0] : via_route != 0 ? via_route : own_export ? 0 : 'J';
  c.qsl_sent = yes(v[in("QSL_SENT")]);
  c.qsl_rcvd = received(v[in("QSL_RCVD")]);
  c.qsl_rcvd_by = contact_confirmation::card;
  switch (download) {
    case adif_download::eqsl_inbox:
      std::swap(c.rst_sent, c.rst_rcvd);
      c.qsl_sent = false;
      c.qsl_rcvd = true;
      c.qsl_rcvd_by = contact_confirmation::eqsl;
      if (route.empty() && via_route == 0) c.qsl_route = 'E';
      break;
    case adif_download::lotw_report:
      c.qsl_rcvd_by = contact_confirmation::lotw;
      if (route.empty() && via_route == 0) c.qsl_route = hamlog_route_lotw;
      break;
    case adif_download::none:
      // This program's export tells an electronic confirmation by its own field.
      if (own_export && !c.qsl_rcvd) {
        if (yes(v[in("LOTW_QSL_RCVD")])) {
          c.qsl_rcvd = true;
          c.qsl_rcvd_by = contact_confirmation::lotw;
        } else if (yes(v[in("EQSL_QSL_RCVD")])) {
          c.qsl_rcvd = true;
          c.qsl_rcvd_by = contact_confirmation::eqsl;
        }
      }
      break;
  }
}

// CALL as a call and its portable part: "JA1ABC/3" is JA1ABC portable 3.
void split_call(std::string_view text, contact& c) {
  const call_parts parts = split_call_text(text);
  assign_upper(c.call, parts.call);
  assign_upper(c.portable, parts.portable);
  c.portable_first = parts.portable_first;
  assign_upper(c.portable_behind, parts.behind);
}

// A contest's exchange as HAMLOG's second remarks part: "CQ-WW-SSB 59 014 / 59 027", the contest,
// the report and number sent, the report and number received (a STX_STRING, SRX_STRING in place
// of the number where given). The remarks become the two parts, the comment first, where RMKS
// has room for them; false when it has none, the remarks left as they were.
bool add_contest_exchange(const values& v, contact& c) {
  const std::string_view contest = trim_line_space(v[in("CONTEST_ID")]);
  const auto either = [&v](std::size_t text, std::size_t number) {
    const std::string_view t = trim_line_space(v[text]);
    return t.empty() ? trim_line_space(v[number]) : t;
  };
  const std::string_view sent = either(in("STX_STRING"), in("STX"));
  const std::string_view rcvd = either(in("SRX_STRING"), in("SRX"));
  if (contest.empty() && sent.empty() && rcvd.empty()) return true;
  std::string exchange(contest);
  const auto add = [&exchange](std::string_view piece) {
    if (piece.empty()) return;
    if (!exchange.empty()) exchange += ' ';
    exchange.append(piece);
  };
  if (!sent.empty() || !rcvd.empty()) {
    add(c.rst_sent);
    add(sent);
    add("/");
    add(c.rst_rcvd);
    add(rcvd);
  }
  char layout[hamlog_remarks_width];
  if (!c.hamlog.remarks.empty() || !hamlog_remarks_layout(c.remarks, exchange, layout)) {
    return false;
  }
  c.hamlog.remarks.assign(layout, sizeof layout);
  if (!c.remarks.empty()) c.remarks += ' ';
  c.remarks += exchange;
  return true;
}

}  // namespace

input_skip adif_record_skip(const adif_record& record, adif_read_note why) {
  input_skip skip;
  skip.number = record.number;
  skip.call = trim_line_space(record.find("CALL"));
  skip.date = trim_line_space(record.find("QSO_DATE"));
  skip.time = trim_line_space(record.find("TIME_ON"));
  skip.kind = why == adif_read_note::no_call        ? skip_kind::no_call
              : why == adif_read_note::no_date_time ? skip_kind::no_date_time
              : why == adif_read_note::cut_off      ? skip_kind::cut_off
                                                    : skip_kind::bad_date_time;
  skip.why = std::string_view(adif_read_note_text(why)).substr(skipped_prefix.size());
  return skip;
}

const char* adif_read_note_text(adif_read_note note) {
  switch (note) {
    case adif_read_note::no_call:
      return "skipped: no CALL";
    case adif_read_note::no_date_time:
      return "skipped: no QSO_DATE or TIME_ON";
    case adif_read_note::bad_date_time:
      return "skipped: a date or time that does not exist";
    case adif_read_note::cut_off:
      return "skipped: the file ends inside the record";
    case adif_read_note::fields_dropped:
      return "a field left out for its size";
    case adif_read_note::text_replaced:
      return "a character Shift-JIS cannot hold replaced by ?";
    case adif_read_note::lengths_in_characters:
      return "a length read in characters";
    case adif_read_note::exchange_left_out:
      return "contest exchange left out of the remarks for their width";
  }
  return "";
}

namespace {

// A free text as code page 932: UTF-8 converted character by character (a character the code
// page has no place for as '?'), anything else taken as Shift-JIS already.
bool convert_text(std::string& to, std::string_view value, cp932_encoder& encoder) {
  to.clear();
  // Most texts are ASCII, the same in both: taken whole.
  if (all_ascii(value)) {
    to.append(value.data(), value.size());
    return false;
  }
  if (!is_utf8(value)) return append_as_shift_jis(to, value);
  bool replaced = false;
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t n = utf8_length(value, i);
    if (n == 1) {
      to += value[i];
    } else {
      if (!encoder.ready()) {
        fail_plainly("this system has no converter to Shift-JIS (CP932)");
      }
      if (!encoder.append_cp932(value.substr(i, n), to)) {
        to += '?';
        replaced = true;
      }
    }
    i += n;
  }
  return replaced;
}

}  // namespace

adif_download adif_download_of(const adif_record& header) {
  const std::string_view program = trim_line_space(header.find("PROGRAMID"));
  if (same_letters(program, "eQSL.cc DownloadInBox")) return adif_download::eqsl_inbox;
  if (same_letters(program, "LoTW")) return adif_download::lotw_report;
  return adif_download::none;
}

bool contact_of_adif(const adif_record& r, contact& c, cp932_encoder& encoder,
                     adif_read_notes& notes, adif_read_note& why, adif_download download) {
  values v;
  collect(r, v);
  notes = {};
  if (r.dropped > 0) notes.add(adif_read_note::fields_dropped);
  if (r.lengths_in_characters > 0) notes.add(adif_read_note::lengths_in_characters);
  if (!r.complete) {
    why = adif_read_note::cut_off;
    return false;
  }
  const std::string_view call = trim_line_space(v[in("CALL")]);
  if (call.empty()) {
    why = adif_read_note::no_call;
    return false;
  }
  const std::string_view date = trim_line_space(v[in("QSO_DATE")]);
  const std::string_view time = trim_line_space(v[in("TIME_ON")]);
  if (date.empty() || time.empty()) {
    why = adif_read_note::no_date_time;
    return false;
  }
  if (!parse_start(date, time, c.utc)) {
    why = adif_read_note::bad_date_time;
    return false;
  }
  c.has_time = true;
  split_call(call, c);

  // The zone HAMLOG gave the time, as this program's export keeps it; ADIF itself is UTC and
  // says nothing of a zone.
  const std::string_view zone = trim_line_space(v[in("APP_LOGXFER_ZONE")]);
  c.zone_given = zone.size() == 1 && (zone[0] == 'J' || zone[0] == 'U');
  c.zone = c.zone_given ? zone[0] : 'U';

  assign_lower(c.band, trim_line_space(v[in("BAND")]));
  c.freq_mhz.assign(trim_line_space(v[in("FREQ")]));
  assign_upper(c.mode, trim_line_space(v[in("MODE")]));
  assign_upper(c.submode, trim_line_space(v[in("SUBMODE")]));
  c.rst_sent.assign(trim_line_space(v[in("RST_SENT")]));
  c.rst_rcvd.assign(trim_line_space(v[in("RST_RCVD")]));

  const auto text_of = [&](std::size_t intl, std::size_t plain) {
    const std::string_view i = trim_line_space(v[intl]);
    return i.empty() ? trim_line_space(v[plain]) : i;
  };
  bool replaced = convert_text(c.name, text_of(in("NAME_INTL"), in("NAME")), encoder);
  replaced |= convert_text(c.qth, text_of(in("QTH_INTL"), in("QTH")), encoder);
  replaced |= convert_text(c.remarks, text_of(in("COMMENT_INTL"), in("COMMENT")), encoder);
  if (replaced) notes.add(adif_read_note::text_replaced);

  const std::string_view dxcc = trim_line_space(v[in("DXCC")]);
  c.dxcc = all_ascii_digits(dxcc) && dxcc.size() <= 4 ? number_of(dxcc) : 0;
  const bool japan = in_japan(c);
  const std::string_view code = trim_line_space(v[in("APP_LOGXFER_CODE")]);
  const std::string_view county = trim_line_space(v[in("CNTY")]);
  if (!code.empty()) {
    c.area_code.assign(code);
  } else if (japan && all_ascii_digits(county)) {
    c.area_code.assign(county);
  } else {
    c.area_code.clear();
  }
  c.grid.assign(trim_line_space(v[in("GRIDSQUARE")]));

  const bool own_export = !v[in("APP_LOGXFER_ZONE")].empty() ||
                          !v[in("APP_LOGXFER_CODE")].empty() ||
                          !v[in("APP_LOGXFER_FREQ")].empty() || !v[in("APP_LOGXFER_MODE")].empty();
  read_qsl(v, download, own_export, c);

  // The HAMLOG texts as the export carried them, blanks and all.
  c.hamlog.freq.assign(v[in("APP_LOGXFER_FREQ")]);
  c.hamlog.mode.assign(v[in("APP_LOGXFER_MODE")]);
  // RMKS comes without the blanks that fill it to its width.
  c.hamlog.remarks.clear();
  if (!v[in("APP_LOGXFER_RMKS")].empty()) {
    convert_text(c.hamlog.remarks, v[in("APP_LOGXFER_RMKS")], encoder);
    constexpr std::size_t width = hamlog_field_place("RMKS").length;
    if (c.hamlog.remarks.size() < width) c.hamlog.remarks.resize(width, ' ');
  }
  c.hamlog.potbl.clear();
  c.hamlog.remarks1.clear();
  c.hamlog.remarks2.clear();
  if (!add_contest_exchange(v, c)) notes.add(adif_read_note::exchange_left_out);

  c.adif.clear();
  c.adif.from_adif = true;
  c.adif.bytes.assign(r.bytes());
  c.adif.fields.assign(r.fields().begin(), r.fields().end());
  return true;
}

adif_contact_reader::adif_contact_reader(adif_form form, byte_source& in, std::string name,
                                         skip_listener& skips, const adi_parallel_plan& plan)
    : in_(in), name_(std::move(name)), plan_(plan), skips_(skips) {
  if (form == adif_form::adi) {
    adi_ = std::make_unique<adi_reader>(in, name_);
  } else {
    adx_ = std::make_unique<adx_reader>(in, name_);
  }
}

adif_contact_reader::~adif_contact_reader() = default;

bool adif_contact_reader::next_record() { return adi_ ? adi_->next(record_) : adx_->next(record_); }

std::string adif_contact_reader::input_note(const std::string& input) const {
  const std::uint64_t n = lengths_in_characters_;
  if (n == 0) return {};
  return "lengths in characters: " + std::to_string(n) + (n == 1 ? " field" : " fields") + " of " +
         input + " read by characters, not bytes";
}

void adif_contact_reader::begin_parallel() {
  parallel_considered_ = true;
  // After the first record the header is known and the reader stands between two records.
  if (plan_.threads == 0 || in_.bytes_total() < plan_.least_input_bytes || !record_.complete) {
    return;
  }
  parallel_ = std::make_unique<adi_parallel_contacts>(
      in_, adi_->unread(), name_, record_.number, download_,
      user_fields_.empty() ? nullptr : &user_fields_, skips_, plan_);
  if (make_formatter_) parallel_->format_with(make_formatter_);
  adi_.reset();  // what it had read ahead is the threads' now
}

void adif_contact_reader::parallel_ended(bool read_on_alone) {
  parallel_done_ = true;
  // At the end of the file no reader is left, and next() gives no more.
  if (read_on_alone) {
    adi_ = std::make_unique<adi_reader>(parallel_->rest(), name_, parallel_->records_given());
  }
}

const contact* adif_contact_reader::next_in_parallel() {
  const contact* c = nullptr;
  const auto step = parallel_->next(c, notes_, lengths_in_characters_);
  if (step == adi_parallel_contacts::step::contact) {
    ++contacts_read_beside_;
    return c;
  }
  parallel_ended(step == adi_parallel_contacts::step::read_on_alone);
  return nullptr;
}

bool adif_contact_reader::threads_reading() {
  if (!parallel_considered_ && download_known_ && adi_) begin_parallel();
  return parallel_ && !parallel_done_;
}

bool adif_contact_reader::next_formatted(formatted_contacts& f) {
  if (!make_formatter_ || !threads_reading()) return false;
  const auto step = parallel_->next_formatted(f, lengths_in_characters_);
  if (step == adi_parallel_contacts::step::contact) {
    contacts_read_beside_ += f.contacts;
    return true;
  }
  parallel_ended(step == adi_parallel_contacts::step::read_on_alone);
  return false;
}

const contact* adif_contact_reader::next_in_place() {
  if (threads_reading()) {
    if (const contact* c = next_in_parallel()) return c;
  }
  return read_alone(own_) ? &own_ : nullptr;
}

bool adif_contact_reader::next(contact& c) {
  if (threads_reading()) {
    if (const contact* given = next_in_parallel()) {
      c = *given;
      return true;
    }
  }
  return read_alone(c);
}

bool adif_contact_reader::read_alone(contact& c) {
  if (parallel_ && adi_ == nullptr) return false;
  while (next_record()) {
    lengths_in_characters_ += record_.lengths_in_characters;
    adif_read_note why{};
    if (!download_known_) {
      const adif_record& header = adi_ ? adi_->header() : adx_->header();
      download_ = adif_download_of(header);
      user_fields_ = adif_user_fields_of(header);
      download_known_ = true;
    }
    if (contact_of_adif(record_, c, encoder_, notes_, why, download_)) {
      c.number = record_.number;
      if (!user_fields_.empty()) c.adif.user_fields = &user_fields_;
      return true;
    }
    skips_.skipped(adif_record_skip(record_, why));
  }
  return false;
}

}  // namespace logxfer
