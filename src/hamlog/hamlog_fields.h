// SPDX-License-Identifier: MIT
// The record layout of the HAMLOG database: a dBASE deletion flag, then sixteen character
// fields back to back. Written down once, as data; the record image, the database template and
// its field descriptors are all derived from this table.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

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

// Where a field, or a run of fields side by side, lies in a record.
struct hamlog_place {
  std::size_t offset;
  std::size_t length;
};

// The deletion flag, before the first field.
inline constexpr hamlog_place hamlog_deletion_flag{0, 1};

namespace detail {
constexpr std::size_t hamlog_field_index(std::string_view name) {
  for (std::size_t i = 0; i < hamlog_fields.size(); ++i) {
    if (name == hamlog_fields[i].name) return i;
  }
  throw "no field of that name";  // at compile time: the program does not build
}
}  // namespace detail

// The place of the fields from first to last, as the table names them. A name the table does
// not hold, or a last field that comes before the first, does not build.
consteval hamlog_place hamlog_field_place(std::string_view first, std::string_view last) {
  const std::size_t from = detail::hamlog_field_index(first);
  const std::size_t to = detail::hamlog_field_index(last);
  if (to < from) throw "fields out of order";
  return {hamlog_field_offset(from), hamlog_field_offset(to + 1) - hamlog_field_offset(from)};
}
consteval hamlog_place hamlog_field_place(std::string_view name) {
  return hamlog_field_place(name, name);
}

}  // namespace logxfer
