// One contact with every field of its log record filled, shared by the tests that show how a
// record becomes a listing line or a HAMLOG record.
#pragma once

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

}  // namespace logxfer::testing
