// SPDX-License-Identifier: MIT
#include "adif/adif_fields.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/ascii.h"
#include "contact/call_sign.h"
#include "contact/japan.h"
#include "hamlog/hamlog_bands.h"

namespace logxfer {

namespace {

// Whether every byte of the text passes the test; the test is a template argument, so that it
// is inlined into the loop rather than called for each byte.
template <bool (*test)(unsigned char)>
bool all_bytes(std::string_view text) {
  for (char c : text) {
    if (!test(static_cast<unsigned char>(c))) return false;
  }
  return true;
}
bool all_printable(std::string_view text) { return all_bytes<is_printable_ascii>(text); }
bool all_visible(std::string_view text) { return all_bytes<is_visible_ascii>(text); }

void put_digits(char* out, int value, int count) {
  for (int i = count - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
}

// The call with its portable designation; none when there is no call before it or a byte that
// no call sign holds.
std::string_view call_of(std::string& call, const contact& c) {
  if (c.call.empty()) return {};
  call.clear();
  append_call_with_portable(call, c);
  if (!all_visible(call)) return {};
  return call;
}

// A signal report: kept when printable, reported as lost otherwise.
void set_report(adif_values& out, std::size_t field, const std::string& report) {
  if (all_printable(report)) {
    out.values[field] = report;
  } else {
    out.omitted.set(static_cast<std::size_t>(adif_omission::reports));
  }
}

// A free text (name, QTH, comment): ASCII goes into the field, anything else is kept as its
// Shift-JIS bytes for the ADX's international field.
void set_text(adif_values& out, std::size_t field, std::string_view value) {
  out.international[field] = !all_printable(value);
  out.values[field] = value;
}

// A frequency in MHz as ADIF writes one: digits with at most one decimal point among them.
bool is_frequency(std::string_view text) {
  bool digit = false, point = false;
  for (char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return false;
    }
  }
  return digit;
}

std::string_view without_trailing_blanks(std::string_view text) {
  // A database's texts are padded to their fields' widths, often by dozens of blanks: they are
  // passed over eight at a time first.
  constexpr std::uint64_t eight_blanks = 0x2020202020202020u;
  while (text.size() >= sizeof eight_blanks) {
    std::uint64_t last = 0;
    std::memcpy(&last, text.data() + text.size() - sizeof last, sizeof last);
    if (last != eight_blanks) break;
    text.remove_suffix(sizeof last);
  }
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A HAMLOG field's text without the blanks that pad it to its width, which its width gives
// back; a field of blanks alone is left out. Shift-JIS goes into the ADX alone.
void set_hamlog_text(adif_values& out, std::size_t field, std::string_view text) {
  set_text(out, field, without_trailing_blanks(text));
}

// The remarks field is made again from COMMENT alone when COMMENT, blank-padded, is the field.
bool comment_gives_remarks(std::string_view comment, std::string_view remarks) {
  return without_trailing_blanks(remarks) == comment;
}

// A station in Japan: DXCC 339, and with a JCC or JCG area code the prefecture as STATE (ADIF's
// primary subdivision for Japan, JARL's prefecture number) and the code as CNTY.
void set_japan(adif_values& out, const contact& c) {
  const bool japan =
      c.dxcc == dxcc_japan || (c.dxcc == 0 && is_station_in_japan(c.call, c.portable));
  const int dxcc = japan ? dxcc_japan : c.dxcc;
  if (dxcc > 0) {
    const char* end = std::to_chars(out.dxcc, out.dxcc + sizeof out.dxcc, dxcc).ptr;
    out.values[adif_field_at("DXCC")] = {out.dxcc, static_cast<std::size_t>(end - out.dxcc)};
  }
  if (!japan) return;
  const std::string_view prefecture = prefecture_of_area_code(c.area_code);
  if (prefecture.empty()) return;
  out.values[adif_field_at("STATE")] = prefecture;
  out.values[adif_field_at("CNTY")] = c.area_code;
}

template <class Values>
bool any_international(const Values& v) {
  for (std::size_t i = 0; i < v.values.size(); ++i) {
    if (v.international[i] && !v.values[i].empty()) return true;
  }
  return false;
}

// The fields of ADIF whose international text goes into a twin named NAME_INTL.
constexpr std::string_view intl_twins[] = {
    "ADDRESS",        "COMMENT", "COUNTRY", "MY_ANTENNA",  "MY_CITY",   "MY_COUNTRY", "MY_NAME",
    "MY_POSTAL_CODE", "MY_RIG",  "MY_SIG",  "MY_SIG_INFO", "MY_STREET", "NAME",       "NOTES",
    "QSLMSG",         "QTH",     "RIG",     "SIG",         "SIG_INFO"};

bool all_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The fields the run writes for its station, whatever the record said.
bool is_station_field(std::size_t i) {
  return i == adif_field_at("STATION_CALLSIGN") || i == adif_field_at("OPERATOR") ||
         i == adif_field_at("MY_GRIDSQUARE");
}

// What a record of an ADIF source gains from the export where it lacks the field: the band of
// its frequency, the entity and the subdivisions of a Japanese call, the run's station. Every
// other value stands for a field of the record, which goes as it came, or for none, which is not
// made up (no QSL_RCVD N, none of this program's own fields, no remarks made of an exchange).
bool is_added_to_adif(std::size_t i) {
  return i == adif_field_at("BAND") || i == adif_field_at("DXCC") || i == adif_field_at("STATE") ||
         i == adif_field_at("CNTY") || is_station_field(i);
}

// A contact of an ADIF source: its record's fields first, the values above only where the
// record has no field of their name.
void use_source_fields(const contact& c, adif_values& out) {
  const adif_source& source = c.adif;
  out.source = &source;
  out.source_skipped.assign(source.size(), false);
  out.source_international = false;
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    if (!is_added_to_adif(i)) {
      out.values[i] = {};
      out.international[i] = false;
    }
  }
  for (std::size_t k = 0; k < source.size(); ++k) {
    const std::size_t i = adif_field_index(source.name(k));
    if (i < adif_fields.size()) {
      if (is_station_field(i) && !out.values[i].empty()) {
        out.source_skipped[k] = true;
        continue;
      }
      out.values[i] = {};
      out.international[i] = false;
    }
    if (!all_ascii(source.value(k))) out.source_international = true;
  }
}

}  // namespace

bool has_intl_twin(std::string_view name) {
  for (std::string_view twin : intl_twins) {
    if (twin == name) return true;
  }
  return false;
}

bool adif_contact::has_international() const { return any_international(*this); }
bool adif_values::has_international() const {
  return source_international || any_international(*this);
}

void adif_values_of(const contact& c, const adif_station& station, adif_values& out) {
  out.values.fill({});
  out.international.fill(false);
  out.omitted.reset();
  const auto omit = [&out](adif_omission why) { out.omitted.set(static_cast<std::size_t>(why)); };

  out.values[adif_field_at("CALL")] = call_of(out.call, c);
  if (out.values[adif_field_at("CALL")].empty()) omit(adif_omission::call);

  if (c.has_time) {
    put_digits(out.date, c.utc.year, 4);
    put_digits(out.date + 4, c.utc.month, 2);
    put_digits(out.date + 6, c.utc.day, 2);
    out.values[adif_field_at("QSO_DATE")] = {out.date, sizeof out.date};
    put_digits(out.time, c.utc.hour, 2);
    put_digits(out.time + 2, c.utc.minute, 2);
    out.values[adif_field_at("TIME_ON")] = {out.time, sizeof out.time};
  } else {
    omit(adif_omission::date_time);
  }

  // A source without a band but with a frequency: the band the frequency lies in.
  bool exact = false;
  const hamlog_band* band =
      c.band.empty() && is_frequency(c.freq_mhz) ? hamlog_band_of_text(c.freq_mhz, exact) : nullptr;
  out.values[adif_field_at("BAND")] = band != nullptr ? band->band : std::string_view(c.band);
  if (out.values[adif_field_at("BAND")].empty()) omit(adif_omission::band);
  if (is_frequency(c.freq_mhz)) out.values[adif_field_at("FREQ")] = c.freq_mhz;
  out.values[adif_field_at("MODE")] = c.mode;
  if (c.mode.empty()) omit(adif_omission::mode);
  if (all_visible(c.submode)) out.values[adif_field_at("SUBMODE")] = c.submode;

  set_report(out, adif_field_at("RST_SENT"), c.rst_sent);
  set_report(out, adif_field_at("RST_RCVD"), c.rst_rcvd);

  set_text(out, adif_field_at("NAME"), c.name);
  set_text(out, adif_field_at("QTH"), c.qth);
  if (all_visible(c.grid)) out.values[adif_field_at("GRIDSQUARE")] = c.grid;
  set_text(out, adif_field_at("COMMENT"), c.remarks);

  // QSL_SENT N would say "do not send": a card not yet sent gets none.
  if (c.qsl_sent) out.values[adif_field_at("QSL_SENT")] = "Y";
  // A card received is QSL_RCVD; an eQSL or a LoTW confirmation is the service's own field.
  const bool card = c.qsl_rcvd && c.qsl_rcvd_by == contact_confirmation::card;
  out.values[adif_field_at("QSL_RCVD")] = card ? "Y" : "N";
  if (c.qsl_rcvd && c.qsl_rcvd_by == contact_confirmation::eqsl) {
    out.values[adif_field_at("EQSL_QSL_RCVD")] = "Y";
  }
  if (c.qsl_rcvd && c.qsl_rcvd_by == contact_confirmation::lotw) {
    out.values[adif_field_at("LOTW_QSL_RCVD")] = "Y";
  }

  set_japan(out, c);
  out.values[adif_field_at("STATION_CALLSIGN")] = station.call;
  out.values[adif_field_at("OPERATOR")] = station.call;
  out.values[adif_field_at("MY_GRIDSQUARE")] = station.grid;

  // This program's own fields keep what ADIF has no field for.
  if (is_visible_ascii(static_cast<unsigned char>(c.qsl_route))) {
    out.values[adif_field_at("APP_LOGXFER_QSL")] = {&c.qsl_route, 1};
  }
  if (all_visible(c.area_code)) out.values[adif_field_at("APP_LOGXFER_CODE")] = c.area_code;
  if (c.has_time) out.values[adif_field_at("APP_LOGXFER_ZONE")] = {&c.zone, 1};
  set_hamlog_text(out, adif_field_at("APP_LOGXFER_FREQ"), c.hamlog.freq);
  set_hamlog_text(out, adif_field_at("APP_LOGXFER_MODE"), c.hamlog.mode);
  if (!comment_gives_remarks(c.remarks, c.hamlog.remarks)) {
    set_hamlog_text(out, adif_field_at("APP_LOGXFER_RMKS"), c.hamlog.remarks);
  }
  out.source = nullptr;
  out.source_international = false;
  if (c.adif.from_adif) use_source_fields(c, out);
}

void adif_values_of(const contact& c, const adif_station& station, adif_contact& out) {
  adif_values v;
  adif_values_of(c, station, v);
  for (std::size_t i = 0; i < adif_fields.size(); ++i) out.values[i].assign(v.values[i]);
  out.international = v.international;
  out.omitted = v.omitted;
}

void adif_values_of(const adif_contact& c, adif_values& out) {
  for (std::size_t i = 0; i < adif_fields.size(); ++i) out.values[i] = c.values[i];
  out.international = c.international;
  out.omitted = c.omitted;
}

}  // namespace logxfer
