// One contact as ADIF fields: the values of an ADIF 3.1.4 record, with the reasons why a field
// is left out. Nothing is written here; adif_writer turns the values into ADI or ADX text.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>

#include "contact/contact.h"

namespace logxfer {

// The fields of a record, in the order they are written.
//   name       the ADIF field name (the ADI tag)
//   intl_name  the ADX field that takes the text when it is not printable ASCII: ADI holds
//              ASCII only, ADX carries the Shift-JIS text converted to UTF-8 there
//   app_field  for this program's own fields, their FIELDNAME under PROGRAMID LOGXFER
struct adif_field {
  const char* name;
  const char* intl_name;
  const char* app_field;
};

inline constexpr std::array<adif_field, 14> adif_fields{{
    {"CALL", nullptr, nullptr},
    {"QSO_DATE", nullptr, nullptr},
    {"TIME_ON", nullptr, nullptr},
    {"BAND", nullptr, nullptr},
    {"MODE", nullptr, nullptr},
    {"RST_SENT", nullptr, nullptr},
    {"RST_RCVD", nullptr, nullptr},
    {"NAME", "NAME_INTL", nullptr},
    {"QTH", "QTH_INTL", nullptr},
    {"COMMENT", "COMMENT_INTL", nullptr},
    {"QSL_SENT", nullptr, nullptr},
    {"QSL_RCVD", nullptr, nullptr},
    {"APP_LOGXFER_QSL", nullptr, "QSL"},
    {"APP_LOGXFER_CODE", nullptr, "CODE"},
}};

// The place of a field in adif_fields, by its name.
constexpr std::size_t adif_field_index(std::string_view name) {
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    if (adif_fields[i].name == name) return i;
  }
  return adif_fields.size();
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

// Maps one contact into out, every value set afresh and its memory reused.
void adif_values_of(const contact& c, adif_contact& out);

}  // namespace logxfer
