// SPDX-License-Identifier: MIT
// The two files of an ADIF export, as text in a buffer: ADI, tagged fields in ASCII, and ADX,
// the XML form in UTF-8, each with its header, one record per contact and its end.
//
// ADI                                       ADX
//   logxfer 3.26.1 ADIF export ...            <?xml version="1.0" encoding="UTF-8"?>
//   <ADIF_VER:5>3.1.4                         <ADX>
//   <PROGRAMID:7>LOGXFER                        <HEADER>
//   <PROGRAMVERSION:6>3.26.1                      <ADIF_VER>3.1.4</ADIF_VER> ...
//   <CREATED_TIMESTAMP:15>20261220 101500       </HEADER>
//   <EOH>                                       <RECORDS>
//   <CALL:6>JX1ABC <QSO_DATE:8>...<EOR>           <RECORD><CALL>JX1ABC</CALL> ...</RECORD>
//                                               </RECORDS>
//                                             </ADX>
// Line ends are written as LF; the DOS text stream they go to makes them CR LF.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_fields.h"
#include "base/roomy_text.h"
#include "host/host_charset.h"

namespace logxfer {

enum class adif_form { adi, adx };

inline constexpr std::string_view adif_version = "3.1.4";
// The header's PROGRAMID and the PROGRAMID of this program's own fields (APP_LOGXFER_...): one
// word, so that a reader finds the fields of the program that wrote the file.
inline constexpr std::string_view adif_program_id = "LOGXFER";

class adif_writer {
 public:
  // created is the file's UTC creation time, "YYYYMMDD HHMMSS"; source names what the file was
  // made from in the ADI's first line ("a station log").
  adif_writer(adif_form form, std::string_view program_version, std::string_view created,
              std::string_view source = "a station log");

  // The header, with the user fields the contacts' file declares where there are any.
  void header(std::string& out, const std::vector<adif_user_field>* user_fields = nullptr) const;
  // One contact. In an ADI, a text that is not ASCII is left out; in an ADX it goes into the
  // field's international form, converted to UTF-8.
  void record(std::string& out, const adif_contact& contact);
  // The same record's text in the writer's own buffer, valid until the next record.
  std::string_view record(const adif_values& contact);
  void end(std::string& out) const;

  // 0, or for an ADX on a system without a converter for Shift-JIS, the system's reason.
  int conversion_error() const { return form_ == adif_form::adi ? 0 : converter_.error(); }

  // The bytes of the ADX's texts that were not Shift-JIS text and became U+FFFD.
  std::size_t bytes_not_shift_jis() const { return bytes_not_shift_jis_; }

 private:
  std::string_view adi_record(const adif_values& contact);
  std::string_view adx_record(const adif_values& contact);
  // The fields of the contact's ADIF record made ready to be put into its text, and the room
  // they take there.
  std::size_t source_fields(const adif_values& contact);
  void put_source_fields(roomy_text& w, const adif_values& contact) const;

  adif_form form_;
  std::string program_version_;
  std::string created_;
  std::string source_;
  shift_jis_converter converter_;
  std::size_t bytes_not_shift_jis_ = 0;
  std::string record_;  // one record's text at a time, its memory reused
  // The fields of a contact's ADIF record in the order they are written: each one either plain
  // (an ADX element of the field's own name and bytes, written from the record itself) or as
  // the bytes from..to of source_text_, the text of the form made for it. A value of it made
  // UTF-8.
  struct source_piece {
    std::size_t field;
    bool plain;
    std::size_t from, to;
    // Of a plain field, its place in adif_fields (adif_fields.size() for a name not there),
    // whose element tags are made beforehand.
    std::size_t known = adif_fields.size();
  };
  std::vector<source_piece> source_pieces_;
  std::string source_text_;
  std::string source_utf8_;
  // The ADX's international values converted to UTF-8, one record's at a time.
  std::array<std::string, adif_fields.size()> utf8_;
};

}  // namespace logxfer
