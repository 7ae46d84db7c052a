// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_contact.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/ascii.h"
#include "base/blank_text.h"
#include "base/decimal_text.h"
#include "base/set_text.h"
#include "contact/call_sign.h"
#include "contact/contact_time.h"
#include "contact/japan.h"
#include "hamlog/hamlog_qsl.h"
#include "host/shift_jis.h"

namespace logxfer {

namespace {

// The second remarks part of a station log record lies in the last six characters of RMKS.
constexpr std::size_t remarks_tail_width = 6;
constexpr std::size_t remarks_tail_offset = hamlog_remarks_width - remarks_tail_width;

bool digits_at(std::string_view text, std::size_t at, std::size_t count, int& value) {
  if (text.size() < at + count) return false;
  value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// DATE YYMMDD (years 50-99 are 1950-1999, 00-49 are 2000-2049) and TIME HHMM with its zone.
bool parse_time(std::string_view date, std::string_view time, contact& c) {
  contact_time t;
  int yy = 0;
  if (date.size() != 6 || time.size() != 5 || !digits_at(date, 0, 2, yy) ||
      !digits_at(date, 2, 2, t.month) || !digits_at(date, 4, 2, t.day) ||
      !digits_at(time, 0, 2, t.hour) || !digits_at(time, 2, 2, t.minute)) {
    return false;
  }
  t.year = yy >= 50 ? 1900 + yy : 2000 + yy;
  const char zone = ascii_upper(time[4]);
  if ((zone != 'J' && zone != 'U') || !is_valid_time(t)) return false;
  c.utc = zone == 'J' ? utc_from_japan(t) : t;
  c.zone = zone;
  return true;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// Puts text at its place, cut to the place's width (at a Shift-JIS character boundary when
// sjis), blanks after it and for control characters; true when it had to be cut.
bool put(hamlog_record& image, hamlog_place place, std::string_view text, bool sjis = false) {
  const std::size_t n =
      sjis ? shift_jis_fit(text, place.length) : std::min(text.size(), place.length);
  char* at = image.bytes + place.offset;
  for (std::size_t i = 0; i < n; ++i) {
    at[i] = is_control(static_cast<unsigned char>(text[i])) ? ' ' : text[i];
  }
  std::memset(at + n, ' ', place.length - n);
  return n < text.size();
}

void put_time(hamlog_record& image, const hamlog_time& t) {
  char* date = image.bytes + hamlog_field_place("DATE").offset;
  put_digits(date, static_cast<std::uint32_t>(t.local.year % 100), 2);
  put_digits(date + 2, static_cast<std::uint32_t>(t.local.month), 2);
  put_digits(date + 4, static_cast<std::uint32_t>(t.local.day), 2);
  char* time = image.bytes + hamlog_field_place("TIME").offset;
  put_digits(time, static_cast<std::uint32_t>(t.local.hour), 2);
  put_digits(time + 2, static_cast<std::uint32_t>(t.local.minute), 2);
  time[4] = t.zone;
}

char mark(bool set) { return set ? '*' : ' '; }

bool set_mark(std::string_view text) { return !trim_blanks(text).empty(); }

// The last run of two or more blanks inside a text without blanks around it.
std::size_t last_gap(std::string_view text, std::size_t& gap_end) {
  for (std::size_t end = text.size(); end > 1; --end) {
    if (text[end - 1] == ' ' && text[end - 2] == ' ') {
      std::size_t begin = end - 2;
      while (begin > 0 && text[begin - 1] == ' ') --begin;
      gap_end = end;
      return begin;
    }
  }
  return std::string_view::npos;
}

// Eight bytes of a text as one word, in memory order.
std::uint64_t word_at(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}
constexpr std::uint64_t eight_blanks = 0x2020202020202020;
// Whether a word holds a blank or a zero byte: a zero byte of w or of w ^ blanks, found with
// the borrow of the subtraction, exactly.
bool has_field_blank(std::uint64_t w) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  const std::uint64_t b = w ^ eight_blanks;
  return (((w - ones) & ~w) | ((b - ones) & ~b)) & highs;
}

// Whether a layout's text is the contact's remarks. A layout may come without the blanks at its
// end (an ADIF field carries it trimmed); RMKS puts them back.
//
// The layout's text, its runs of blanks made one, is compared as it is made: a run of text
// eight bytes at a time while a word of it holds no blank, a run of blanks passed over eight at
// a time.
bool layout_holds(std::string_view layout, const std::string& remarks) {
  if (layout.size() > hamlog_remarks_width) return false;
  layout = trim_blanks(layout);
  if (layout.empty()) return false;
  const char* p = layout.data();
  const char* const end = p + layout.size();
  const char* r = remarks.data();
  const char* const r_end = r + remarks.size();
  while (p < end) {
    if (is_field_blank(*p)) {
      // A run of blanks, which ends before the layout does (it is trimmed): one blank of the
      // remarks.
      if (r == r_end || *r != ' ') return false;
      ++r;
      ++p;
      while (end - p >= 8 && word_at(p) == eight_blanks) p += 8;
      while (is_field_blank(*p)) ++p;
      continue;
    }
    while (end - p >= 8 && r_end - r >= 8) {
      const std::uint64_t w = word_at(p);
      if (has_field_blank(w) || w != word_at(r)) break;
      p += 8;
      r += 8;
    }
    for (; p < end && !is_field_blank(*p); ++p, ++r) {
      if (r == r_end || *r != *p) return false;
    }
  }
  return r == r_end;
}

}  // namespace

bool parse_hamlog_zone(std::string_view word, hamlog_zone& zone) {
  if (word == "auto") {
    zone = hamlog_zone::auto_zone;
  } else if (word == "jst") {
    zone = hamlog_zone::jst;
  } else if (word == "utc") {
    zone = hamlog_zone::utc;
  } else {
    return false;
  }
  return true;
}

hamlog_time hamlog_time_of(const contact& c, hamlog_zone choice) {
  char zone = 'U';
  switch (choice) {
    case hamlog_zone::jst:
      zone = 'J';
      break;
    case hamlog_zone::utc:
      break;
    case hamlog_zone::auto_zone:
      zone = c.zone_given ? c.zone : (in_japan(c) ? 'J' : 'U');
      break;
  }
  return {zone == 'J' ? japan_from_utc(c.utc) : c.utc, zone == 'J' ? 'J' : 'U'};
}

hamlog_field_texts hamlog_field_texts_of(const hamlog_record& image) {
  const auto at = [&image](hamlog_place p) {
    return std::string_view(image.bytes + p.offset, p.length);
  };
  return {at(hamlog_field_place("CALLS")), at(hamlog_field_place("POTBL")),
          at(hamlog_field_place("DATE")),  at(hamlog_field_place("TIME")),
          at(hamlog_field_place("HIS")),   at(hamlog_field_place("MY")),
          at(hamlog_field_place("FREQ")),  at(hamlog_field_place("MODE")),
          at(hamlog_field_place("CODE")),  at(hamlog_field_place("NAME")),
          at(hamlog_field_place("QTH")),   at(hamlog_field_place("GLID")),
          at(hamlog_field_place("QSL")),   at(hamlog_field_place("RMKS")),
          at(hamlog_field_place("SEND")),  at(hamlog_field_place("RCV"))};
}

void contact_of_hamlog(const hamlog_field_texts& f, contact& c) {
  assign_upper(c.call, trim_blanks(f.calls));
  assign_upper(c.portable, trim_blanks(f.potbl));
  c.portable_first = is_call_prefix(c.portable);
  c.portable_behind.clear();  // POTBL holds one part

  c.has_time = parse_time(f.date, f.time, c);
  if (!c.has_time) {
    c.utc = {};
    c.zone = 'U';
  }
  c.zone_given = true;

  bool exact = false;
  const hamlog_band* band = hamlog_band_of_text(f.freq, exact);
  set_text(c.band, band != nullptr ? band->band : "");
  set_text(c.freq_mhz, exact ? trim_blanks(f.freq) : std::string_view());
  const adif_mode_pair mode = adif_mode_of_hamlog(f.mode);
  set_text(c.mode, mode.mode);
  set_text(c.submode, mode.submode);

  set_text(c.rst_sent, trim_blanks(f.his));
  set_text(c.rst_rcvd, trim_blanks(f.my));
  set_text(c.name, trim_blanks(f.name));
  set_text(c.qth, trim_blanks(f.qth));
  c.remarks.resize(f.rmks.size());
  c.remarks.resize(hamlog_remarks_text(f.rmks, c.remarks.data()));

  set_text(c.area_code, trim_blanks(f.code));
  set_text(c.grid, trim_blanks(f.glid));
  c.dxcc = 0;  // HAMLOG keeps no entity: the call's prefix tells

  const std::string_view qsl = trim_blanks(f.qsl);
  // A route is a visible character; a control character or a byte above ASCII is none.
  const unsigned char route = qsl.empty() ? 0 : static_cast<unsigned char>(qsl.front());
  c.qsl_route = is_visible_ascii(route) ? static_cast<char>(route) : 0;
  c.qsl_sent = set_mark(f.send);
  c.qsl_rcvd = set_mark(f.rcv);
  c.qsl_rcvd_by =
      confirmation_of_mark(trim_blanks(f.rcv).empty() ? ' ' : trim_blanks(f.rcv).front());

  set_text(c.hamlog.freq, f.freq);
  set_text(c.hamlog.mode, f.mode);
  set_text(c.hamlog.remarks, f.rmks);
  c.hamlog.potbl.clear();     // a station log's alone
  c.hamlog.remarks1.clear();  // a CSV line's alone
  c.hamlog.remarks2.clear();
}

const hamlog_band* hamlog_band_for(const contact& c) {
  if (!c.band.empty()) return hamlog_band_of_name(c.band);
  bool exact = false;
  return c.freq_mhz.empty() ? nullptr : hamlog_band_of_text(c.freq_mhz, exact);
}

std::string_view hamlog_freq_for(const contact& c) {
  const hamlog_band* band = hamlog_band_for(c);
  // A CSV's text may be longer than FREQ ("10000", "0.136"): the band's own text then.
  const std::string_view held = trim_blanks(c.hamlog.freq);
  if (!held.empty() && held.size() <= hamlog_field_place("FREQ").length) {
    bool exact = false;
    if (hamlog_band_of_text(c.hamlog.freq, exact) == band) return c.hamlog.freq;
  }
  return band != nullptr ? band->freq_text : std::string_view();
}

std::string_view hamlog_potbl_for(const contact& c) {
  // A call longer than CALLS, with no portable part, from a station log: POTBL as the log's
  // call-sign field gave it, characters 8-10, as the runs without options write it.
  if (c.portable.empty() && c.call.size() > hamlog_calls_width && !c.hamlog.potbl.empty()) {
    return c.hamlog.potbl;
  }
  return c.portable;
}

hamlog_mode_text hamlog_mode_for(const contact& c) {
  if (!trim_blanks(c.hamlog.mode).empty()) {
    const adif_mode_pair pair = adif_mode_of_hamlog(c.hamlog.mode);
    if (same_letters(pair.mode, c.mode) && same_letters(pair.submode, c.submode)) {
      // A CSV's mode may be longer than MODE ("RTTY"): the table's form for the field then.
      const std::string_view text = trim_blanks(c.hamlog.mode);
      if (text.size() <= hamlog_field_place("MODE").length) return {text, text};
      return {text, hamlog_mode_of(c.mode, c.submode).db_text};
    }
  }
  return hamlog_mode_of(c.mode, c.submode);
}

// Whether two parts are the remarks: the first, a blank and the second, or either alone.
bool parts_hold(std::string_view first, std::string_view second, std::string_view remarks) {
  if (first.empty() || second.empty()) return remarks == (first.empty() ? second : first);
  return remarks.size() == first.size() + 1 + second.size() && remarks.starts_with(first) &&
         remarks[first.size()] == ' ' && remarks.ends_with(second);
}

hamlog_remarks_parts hamlog_remarks_of(const contact& c) {
  const std::string_view first = c.hamlog.remarks1, second = c.hamlog.remarks2;
  if ((!first.empty() || !second.empty()) && parts_hold(first, second, c.remarks)) {
    return {first, second};
  }
  const std::string_view layout = c.hamlog.remarks;
  if (!layout_holds(layout, c.remarks)) return {c.remarks, {}};
  const std::string_view text = trim_blanks(layout);
  std::size_t gap_end = 0;
  const std::size_t gap = last_gap(text, gap_end);
  if (gap != std::string_view::npos) return {text.substr(0, gap), text.substr(gap_end)};
  // The second part alone stands after blanks, at its place in the layout.
  if (layout.size() > 1 && is_field_blank(layout[0]) && is_field_blank(layout[1])) {
    return {{}, text};
  }
  return {text, {}};
}

bool hamlog_remarks_layout(std::string_view first, std::string_view second,
                           char (&out)[hamlog_remarks_width]) {
  std::size_t second_at = 0;
  if (second.empty()) {
    if (first.size() > hamlog_remarks_width) return false;
  } else if (second.size() <= remarks_tail_width && first.size() + 2 <= remarks_tail_offset) {
    second_at = remarks_tail_offset;
  } else if (first.size() + 2 + second.size() <= hamlog_remarks_width) {
    second_at = hamlog_remarks_width - second.size();
  } else {
    return false;
  }
  std::memset(out, ' ', hamlog_remarks_width);
  if (!first.empty()) std::memcpy(out, first.data(), first.size());
  if (!second.empty()) std::memcpy(out + second_at, second.data(), second.size());
  return true;
}

std::size_t hamlog_remarks_text(std::string_view layout, char* out) {
  layout = trim_blanks(layout);
  const char* p = layout.data();
  const char* const end = p + layout.size();
  std::size_t n = 0;
  while (p < end) {
    if (is_field_blank(*p)) {
      // A run of blanks, which ends before the layout does (it is trimmed), as one blank.
      out[n++] = ' ';
      ++p;
      while (end - p >= 8 && word_at(p) == eight_blanks) p += 8;
      while (is_field_blank(*p)) ++p;
      continue;
    }
    // A run of text, eight bytes at a time while a word of it holds no blank.
    while (end - p >= 8 && !has_field_blank(word_at(p))) {
      std::memcpy(out + n, p, 8);
      n += 8;
      p += 8;
    }
    for (; p < end && !is_field_blank(*p); ++p) out[n++] = *p;
  }
  return n;
}

void make_hamlog_record(const contact& c, hamlog_zone zone, hamlog_record& image,
                        hamlog_notes& notes) {
  const auto note_if = [&notes](bool cut, hamlog_note n) {
    if (cut) notes.add(n);
  };
  image.bytes[hamlog_deletion_flag.offset] = ' ';  // a present record
  note_if(put(image, hamlog_field_place("CALLS"), c.call), hamlog_note::call_cut);
  note_if(put(image, hamlog_field_place("POTBL"), hamlog_potbl_for(c)), hamlog_note::portable_cut);
  // POTBL holds the prefix; a portable part behind the call too has no place.
  note_if(!c.portable_behind.empty(), hamlog_note::portable_left_out);
  if (c.has_time) {
    put_time(image, hamlog_time_of(c, zone));
  } else {
    put(image, hamlog_field_place("DATE", "TIME"), {});
    notes.add(hamlog_note::time_left_out);
  }
  note_if(put(image, hamlog_field_place("HIS"), c.rst_sent), hamlog_note::report_cut);
  note_if(put(image, hamlog_field_place("MY"), c.rst_rcvd), hamlog_note::report_cut);

  const std::string_view freq = hamlog_freq_for(c);
  put(image, hamlog_field_place("FREQ"), freq);
  note_if(trim_blanks(freq).empty(), hamlog_note::freq_left_out);

  const hamlog_mode_text mode = hamlog_mode_for(c);
  note_if(put(image, hamlog_field_place("MODE"), mode.db_text), hamlog_note::mode_cut);
  note_if(mode.text.empty(), hamlog_note::mode_left_out);
  if (!c.submode.empty()) {
    const adif_mode_pair back = adif_mode_of_hamlog(mode.text);
    note_if(!same_letters(back.mode, c.mode) || !same_letters(back.submode, c.submode),
            hamlog_note::submode_folded);
  }

  note_if(put(image, hamlog_field_place("CODE"), c.area_code), hamlog_note::code_cut);
  note_if(put(image, hamlog_field_place("NAME"), c.name, true), hamlog_note::name_cut);
  note_if(put(image, hamlog_field_place("QTH"), c.qth, true), hamlog_note::qth_cut);
  note_if(put(image, hamlog_field_place("GLID"), c.grid), hamlog_note::grid_cut);
  const char route = c.qsl_route != 0 ? c.qsl_route : ' ';
  put(image, hamlog_field_place("QSL"), {&route, 1});
  if (layout_holds(c.hamlog.remarks, c.remarks)) {
    put(image, hamlog_field_place("RMKS"), c.hamlog.remarks);
  } else {
    note_if(put(image, hamlog_field_place("RMKS"), c.remarks, true), hamlog_note::remarks_cut);
  }
  const char send = mark(c.qsl_sent);
  const char rcv = hamlog_received_mark(c);
  put(image, hamlog_field_place("SEND"), {&send, 1});
  put(image, hamlog_field_place("RCV"), {&rcv, 1});
}

const char* hamlog_note_text(hamlog_note note) {
  switch (note) {
    case hamlog_note::call_cut:
      return "call longer than the CALLS field";
    case hamlog_note::portable_cut:
      return "portable designation longer than the POTBL field";
    case hamlog_note::portable_left_out:
      return "portable part behind the call left out (POTBL holds the prefix)";
    case hamlog_note::report_cut:
      return "report longer than the HIS or MY field";
    case hamlog_note::mode_cut:
      return "mode cut at the MODE field's width";
    case hamlog_note::submode_folded:
      return "submode folded into the mode";
    case hamlog_note::mode_left_out:
      return "mode left out";
    case hamlog_note::freq_left_out:
      return "band left out";
    case hamlog_note::time_left_out:
      return "date and time left out";
    case hamlog_note::code_cut:
      return "area code cut at the CODE field's width";
    case hamlog_note::name_cut:
      return "name cut at the NAME field's width";
    case hamlog_note::qth_cut:
      return "QTH cut at the QTH field's width";
    case hamlog_note::grid_cut:
      return "grid locator cut at the GLID field's width";
    case hamlog_note::remarks_cut:
      return "remarks cut at the RMKS field's width";
  }
  return "";
}

}  // namespace logxfer
