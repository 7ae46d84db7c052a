// SPDX-License-Identifier: MIT
// One contact as ADIF fields: the values of an ADIF 3.1.4 record, with the reasons why a field
// is left out. Nothing is written here; adif_writer turns the values into ADI or ADX text.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "adif/field_name_table.h"
#include "contact/contact.h"

namespace logxfer {

// The fields of a record, in the order they are written.
//   name       the ADIF field name (the ADI tag)
//   intl_name  the ADX field that takes the text when it is not printable ASCII: ADI holds
//              ASCII only, ADX carries the Shift-JIS text converted to UTF-8 there (for this
//              program's own fields, the same APP element with TYPE "I")
//   app_field  for this program's own fields, their FIELDNAME under PROGRAMID LOGXFER
//
// This program's own fields keep what a HAMLOG record holds and ADIF cannot say, so that the
// record can be made again from the ADIF record:
//   APP_LOGXFER_QSL   the QSL mark as it stands ('J' the bureau, ...)
//   APP_LOGXFER_CODE  the area code (JCC, JCG, ku) as it stands
//   APP_LOGXFER_ZONE  the zone HAMLOG's TIME was in: J (Japan time, UTC+9) or U (UTC)
//   APP_LOGXFER_FREQ  HAMLOG's FREQ text ("7", "1.9", "144"), its padding blanks left off
//   APP_LOGXFER_MODE  HAMLOG's MODE text ("CW", "RTY"), its padding blanks left off
//   APP_LOGXFER_RMKS  HAMLOG's RMKS text, its padding blanks left off, where COMMENT written
//                     from the start of the field and blank-padded would not give it again
// Names are views of their literals, so that their lengths are known without measuring.
struct adif_field {
  std::string_view name;
  std::string_view intl_name;  // empty where none
  std::string_view app_field;  // empty for the fields ADIF itself defines
};

inline constexpr std::array<adif_field, 29> adif_fields{{
    {"CALL", {}, {}},
    {"QSO_DATE", {}, {}},
    {"TIME_ON", {}, {}},
    {"BAND", {}, {}},
    {"FREQ", {}, {}},
    {"MODE", {}, {}},
    {"SUBMODE", {}, {}},
    {"RST_SENT", {}, {}},
    {"RST_RCVD", {}, {}},
    {"NAME", "NAME_INTL", {}},
    {"QTH", "QTH_INTL", {}},
    {"GRIDSQUARE", {}, {}},
    {"COMMENT", "COMMENT_INTL", {}},
    {"QSL_SENT", {}, {}},
    {"QSL_RCVD", {}, {}},
    {"EQSL_QSL_RCVD", {}, {}},
    {"LOTW_QSL_RCVD", {}, {}},
    {"DXCC", {}, {}},
    {"STATE", {}, {}},
    {"CNTY", {}, {}},
    {"STATION_CALLSIGN", {}, {}},
    {"OPERATOR", {}, {}},
    {"MY_GRIDSQUARE", {}, {}},
    {"APP_LOGXFER_QSL", {}, "QSL"},
    {"APP_LOGXFER_CODE", {}, "CODE"},
    {"APP_LOGXFER_ZONE", {}, "ZONE"},
    {"APP_LOGXFER_FREQ", {}, "FREQ"},
    {"APP_LOGXFER_MODE", {}, "MODE"},
    {"APP_LOGXFER_RMKS", {}, "RMKS"},
}};

// The fields the reading of ADIF maps that the writer does not write: the contest exchange,
// which goes into the remarks, and the QSL routes, which choose the QSL mark.
inline constexpr std::array<std::string_view, 7> adif_read_only_fields{
    "CONTEST_ID", "QSL_RCVD_VIA", "QSL_SENT_VIA", "SRX", "SRX_STRING", "STX", "STX_STRING"};

inline constexpr field_name_table<adif_fields.size()> adif_field_names{[] {
  std::array<std::string_view, adif_fields.size()> names{};
  for (std::size_t i = 0; i < adif_fields.size(); ++i) names[i] = adif_fields[i].name;
  return names;
}()};
static_assert(adif_field_names.usable(), "no multiplier gives every field name its own place");

// The place of a field in adif_fields, by its name; adif_fields.size() for no field. Searched
// while compiling, found by the names' hash when the program runs, as for every record field.
constexpr std::size_t adif_field_index(std::string_view name) {
  if (std::is_constant_evaluated()) {
    for (std::size_t i = 0; i < adif_fields.size(); ++i) {
      if (adif_fields[i].name == name) return i;
    }
    return adif_fields.size();
  }
  return adif_field_names.find(name);
}

// The same, found while compiling: for the mapping, which names its fields.
consteval std::size_t adif_field_at(std::string_view name) {
  const std::size_t i = adif_field_index(name);
  if (i == adif_fields.size()) throw "no such ADIF field";
  return i;
}

// Why a contact lost a field it should carry: a contact without a call, a date and time, a band
// or a mode cannot be matched by the services that take ADIF, and reports that are not
// printable are data the log held. The export's summary counts contacts by these causes.
enum class adif_omission { call, date_time, band, mode, reports };
inline constexpr std::size_t adif_omission_count = 5;

struct adif_contact {
  // One value per field of adif_fields; an empty value is left out of the record.
  std::array<std::string, adif_fields.size()> values;
  // Set where the value holds bytes other than printable ASCII: the station log's own bytes
  // (Shift-JIS), which only the ADX carries, in the field's intl_name.
  std::array<bool, adif_fields.size()> international{};
  std::bitset<adif_omission_count> omitted;

  const std::string& value(std::string_view name) const { return values[adif_field_index(name)]; }
  bool has_international() const;
};

// One contact's values as views, for the export, which writes them at once: of the contact's
// own texts, of the run's station, of literals, and of the few texts made for the record (the
// call with its portable part, the date, the time, the DXCC number), which it holds itself. So
// a contact's values cost no copy of its texts. Valid while the contact and the station are;
// not copied, since its views may point into itself.
struct adif_values {
  adif_values() = default;
  adif_values(const adif_values&) = delete;
  adif_values& operator=(const adif_values&) = delete;

  std::array<std::string_view, adif_fields.size()> values;  // an empty value is left out
  std::array<bool, adif_fields.size()> international{};     // as in adif_contact
  std::bitset<adif_omission_count> omitted;

  bool has_international() const;

  // A contact of an ADIF source: its record's fields, written before the values above in their
  // own order, each one but those of source_skipped; a value above whose field the record has
  // is left empty, so that the record's own field stands for it.
  const adif_source* source = nullptr;
  std::vector<bool> source_skipped;
  bool source_international = false;  // a field of the record holds more than ASCII

  // The texts made for the record.
  std::string call;
  char date[8];
  char time[4];
  char dxcc[12];
};

// What the run adds to every record: the station's call (STATION_CALLSIGN and OPERATOR) and
// its locator (MY_GRIDSQUARE), each empty when not given.
struct adif_station {
  std::string call;
  std::string grid;
};

// Whether an ADIF field holds an international text in its _INTL twin ("NAME", "QTH", ...).
bool has_intl_twin(std::string_view name);

// Maps one contact into out, every value set afresh and its memory reused. For a contact of an
// ADIF source, the record's fields stand for the values of their names, but for the station's
// fields that the run gives; the marks and this program's own fields that the record lacks are
// not made up for it.
void adif_values_of(const contact& c, const adif_station& station, adif_values& out);
// The same values as texts of their own.
void adif_values_of(const contact& c, const adif_station& station, adif_contact& out);
// The values of out as views of a contact's texts.
void adif_values_of(const adif_contact& c, adif_values& out);

}  // namespace logxfer
