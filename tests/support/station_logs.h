// SPDX-License-Identifier: MIT
// The contacts the tests put in their station logs: one with every field of its record filled,
// and the same contact under other serials, call signs and area codes, for logs whose records a
// test tells apart. A log of them is fixtures::make_station_log, from a list or record by record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "fixtures.h"

namespace logxfer::testing {

inline fixtures::log_fields sample_contact() {
  fixtures::log_fields f;
  f.serial = 12;
  f.call_field = "JX1ABC";
  f.date = 921021;
  f.time_word = 11234;
  f.band_code = 14;
  f.mode_letter = 'C';
  f.reports = "599579";
  f.name_field = "TARO";
  f.remarks_head = "HELLO WORLD";
  f.rcv_flag = '1';
  f.qsl_mark = 'J';
  f.area_code = "100101";
  f.remarks_tail = "TAIL";
  return f;
}

inline fixtures::log_fields sample_contact(int serial, const std::string& call_field) {
  fixtures::log_fields f = sample_contact();
  f.serial = static_cast<std::int16_t>(serial);
  f.call_field = call_field;
  return f;
}

// The sample contact under another serial, call field and area code: for logs whose records a
// test tells apart by their call signs and whose areas it looks up. A call field with a portable
// designation is laid out by fixtures::make_call_field.
inline fixtures::log_fields contact(int serial, const std::string& call_field,
                                    const std::string& area_code) {
  fixtures::log_fields f = sample_contact(serial, call_field);
  f.area_code = area_code;
  return f;
}

// A text with one number in it, as snprintf makes it: numbered("JX%04d", 7) is "JX0007".
inline std::string numbered(const char* format, int n) {
  char text[64];
  std::snprintf(text, sizeof text, format, n);
  return text;
}

}  // namespace logxfer::testing
