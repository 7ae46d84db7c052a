// SPDX-License-Identifier: MIT
// An ADIF record written back as it was read: every field under its own name, with its value's
// bytes unchanged. ADI writes <NAME:LENGTH[:TYPE]>; ADX writes a plain field as an element,
// APP_PROGRAM_FIELD as an APP element and any other name (one that is no XML name) as a USERDEF
// element, escaping what XML would read otherwise. The ADX writer puts the fields a contact does
// not hold through it as they came (append_adx_field); the readers' fuzz targets and tests check
// with it that what a reader takes it gives again unchanged.
#pragma once

#include <string>
#include <string_view>

#include "adif/adif_record.h"

namespace logxfer {

void append_adi_record(std::string& out, const adif_record& r);

// False, writing nothing, when a value holds what XML 1.0 cannot carry (a control character
// other than tab, line feed and carriage return, or bytes that are not UTF-8).
bool append_adx_record(std::string& out, const adif_record& r);

// One field as an ADX element, by the same rules: an element, an APP element or a USERDEF one.
// The value is UTF-8; what XML 1.0 cannot carry is put as U+FFFD, and the count of such
// characters returned.
// Whether a field of that name is written as an element of its own name, neither an APP element
// nor a USERDEF one.
bool is_adx_element_name(std::string_view name);

std::size_t append_adx_field(std::string& out, std::string_view name, std::string_view value,
                             char type);

// A record's user-defined field as an ADX element: <USERDEF FIELDNAME="name">value</USERDEF>,
// by the same rules for the value.
std::size_t append_adx_user_field(std::string& out, std::string_view name, std::string_view value);

// Text as XML character data, or as an attribute's value (tabs and line ends as references
// there), escaped so that a parser gives the same bytes back; what XML 1.0 cannot carry is put
// as U+FFFD, and the count of such characters returned.
std::size_t append_xml_value(std::string& out, std::string_view text);
std::size_t append_xml_attribute(std::string& out, std::string_view text);

// The start and end of an ADX file around its records.
inline constexpr std::string_view adx_file_start =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX>\n<HEADER></HEADER>\n<RECORDS>\n";
inline constexpr std::string_view adx_file_end = "</RECORDS>\n</ADX>\n";

}  // namespace logxfer
