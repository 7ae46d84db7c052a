// SPDX-License-Identifier: MIT
// The user-defined fields of an ADIF file: read from its header (ADI's USERDEFn fields, "NAME"
// or "NAME,{S,M,L}" / "NAME,{5:20}" with the type as the tag's indicator; an ADX header's
// USERDEF elements reach the same form through its reader), and written into the header of the
// ADI or ADX made of its records.
//
//   ADI  <USERDEF1:19:E>SweaterSize,{S,M,L}      a record: <SweaterSize:1>M
//   ADX  <USERDEF FIELDID="1" TYPE="E" ENUM="{S,M,L}">SweaterSize</USERDEF>
//        a record: <USERDEF FIELDNAME="SweaterSize">M</USERDEF>
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_record.h"
#include "contact/contact.h"

namespace logxfer {

// The declarations of a header, in their order; a USERDEF field without a name is none.
std::vector<adif_user_field> adif_user_fields_of(const adif_record& header);

// Whether a record's field of that name (any case) is one the list declares.
bool is_user_field(const std::vector<adif_user_field>* declared, std::string_view name);

// The declarations as header lines, numbered from 1: ADI fields or ADX elements, each behind
// indent and ended by a line feed.
void append_adi_user_fields(std::string& out, const std::vector<adif_user_field>& declared);
void append_adx_user_fields(std::string& out, std::string_view indent,
                            const std::vector<adif_user_field>& declared);

}  // namespace logxfer
