// The record layout of the HAMLOG database: a dBASE deletion flag, then sixteen character
// fields back to back. Written down once, as data; the record image, the database template and
// its field descriptors are all derived from this table.
#pragma once

#include <array>
#include <cstddef>

namespace logxfer {

struct hamlog_field {
  const char* name;
  std::size_t length;
};

//   NO.  NAME    LENGTH  OFFSET IN RECORD (byte 0 is the deletion flag)
//    1   CALLS        6     1
//    2   POTBL        3     7
//    3   DATE         6    10
//    4   TIME         5    16
//    5   HIS          3    21
//    6   MY           3    24
//    7   FREQ         4    27
//    8   MODE         3    31
//    9   CODE         6    34
//   10   NAME        12    40
//   11   QTH         28    52
//   12   GLID         6    80
//   13   QSL          1    86
//   14   RMKS        46    87
//   15   SEND         1   133
//   16   RCV          1   134
inline constexpr std::array<hamlog_field, 16> hamlog_fields{{
    {"CALLS", 6},
    {"POTBL", 3},
    {"DATE", 6},
    {"TIME", 5},
    {"HIS", 3},
    {"MY", 3},
    {"FREQ", 4},
    {"MODE", 3},
    {"CODE", 6},
    {"NAME", 12},
    {"QTH", 28},
    {"GLID", 6},
    {"QSL", 1},
    {"RMKS", 46},
    {"SEND", 1},
    {"RCV", 1},
}};

// Offset of field number index (counted from 0) in a record.
constexpr std::size_t hamlog_field_offset(std::size_t index) {
  std::size_t offset = 1;
  for (std::size_t i = 0; i < index; ++i) offset += hamlog_fields[i].length;
  return offset;
}

inline constexpr std::size_t hamlog_record_size = hamlog_field_offset(hamlog_fields.size());
static_assert(hamlog_record_size == 135);

}  // namespace logxfer

// The database code finds the record image type through this header until it includes
// hamlog_record.h itself.
#include "hamlog_record.h"
