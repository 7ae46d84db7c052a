// SPDX-License-Identifier: MIT
// The ADX reader: the XML form of ADIF, read with the host's XML parser. Each RECORD element
// under RECORDS is one record; its child elements are its fields (their names in capitals),
// an APP element is the field APP_PROGRAMID_FIELDNAME with its TYPE, and a USERDEF element the
// field its FIELDNAME names; in the header, a USERDEF element is the declaration USERDEFn of its
// FIELDID, "NAME,{limits}" as an ADI writes it. Texts are UTF-8, as the parser gives them; _INTL
// fields are fields like any other.
#pragma once

#include <cstdint>
#include <string>

#include "adif/adif_record.h"
#include "host/xml_reader.h"

namespace logxfer {

class adx_reader final : private xml_handler {
 public:
  adx_reader(byte_source& in, std::string name);

  // The next record into r; false at the end of the file. A file that is no well-formed XML
  // ends the run with a plain error naming the record and the line.
  bool next(adif_record& r);

  const adif_record& header() const { return header_; }

 private:
  void start_element(std::string_view name, const xml_attribute* attributes,
                     std::size_t count) override;
  void text(std::string_view utf8) override;
  void append_text(std::string_view utf8);
  void end_element(std::string_view name) override;
  void begin_field(adif_record& into, std::string_view name, const xml_attribute* attributes,
                   std::size_t count);

  xml_reader parser_;
  std::string name_;
  adif_record header_;
  adif_record* current_ = nullptr;  // the record being filled; the header while in HEADER
  std::uint64_t records_ = 0;
  int depth_ = 0;
  int record_depth_ = 0;  // the depth of the open RECORD or HEADER, 0 when none
  int field_depth_ = 0;   // the depth of the open field, 0 when none
  bool field_open_ = false;
  bool in_header_ = false;
  bool record_done_ = false;
  std::string field_name_;
  std::string value_end_;           // what the open field's value ends with: a declaration's limits
  std::uint64_t declarations_ = 0;  // the header's USERDEF elements so far
};

}  // namespace logxfer
