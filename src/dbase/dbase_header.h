// SPDX-License-Identifier: MIT
// The dBASE III file header, each of its bytes under one name: the places of its numbers, the
// version and end bytes, the field descriptor and the date stamp. The HAMLOG database (its
// template, its open and its finish) and the area table's dBASE loader read and write it here.
#pragma once

#include <array>
#include <cstddef>

#include "host/dos_io.h"

namespace logxfer {

// A dBASE III file. All numbers are unsigned, little-endian.
//
//   OFFSET          SIZE     DESCRIPTION
//   0               1        version: 0x03, dBASE III without memo fields
//   1               1        date of last update: year modulo 100
//   2               1        date of last update: month, 1 to 12
//   3               1        date of last update: day, 1 to 31
//   4               4        record count
//   8               2        header length: the file offset of the first record
//   10              2        record length: the deletion flag and the fields
//   12              20       reserved, zero
//   32 * k          32       descriptor of field k, k = 1, 2, ..., in record order
//   H - 1           1        header terminator 0x0D, H the header length
//   H               R * n    the n records of R bytes each, back to back, without separators
//   H + R * n       1        end-of-file mark 0x1A
//
// A field descriptor:
//
//   OFFSET  SIZE  DESCRIPTION
//   0       11    field name in capitals, filled up with zero bytes
//   11      1     field type: 'C', character
//   12      4     field data address
//   16      1     field length
//   17      1     decimal count
//   18      2     reserved
//   20      1     work area
//   21      11    reserved
//
// A record: byte 0 is the deletion flag (a blank; '*' for a deleted record), then the fields
// in the order of their descriptors. Record r, counted from 1, starts at H + (r - 1) * R.

// Places in the file header.
inline constexpr std::size_t dbase_version_offset = 0;
inline constexpr std::size_t dbase_date_offset = 1;
inline constexpr std::size_t dbase_date_size = 3;
inline constexpr std::size_t dbase_count_offset = 4;
inline constexpr std::size_t dbase_count_size = 4;
inline constexpr std::size_t dbase_header_length_offset = 8;
inline constexpr std::size_t dbase_record_length_offset = 10;
// The numbers of the header, up to the end of the record length: what a reader of the records
// needs.
inline constexpr std::size_t dbase_header_prefix_size = 12;
// Where the field descriptors begin.
inline constexpr std::size_t dbase_file_header_size = 32;

// Places in a field descriptor.
inline constexpr std::size_t dbase_descriptor_size = 32;
inline constexpr std::size_t dbase_name_size = 11;
inline constexpr std::size_t dbase_type_offset = 11;
inline constexpr std::size_t dbase_address_offset = 12;
inline constexpr std::size_t dbase_length_offset = 16;
inline constexpr std::size_t dbase_work_area_offset = 20;

inline constexpr unsigned char dbase3_version = 0x03;
inline constexpr unsigned char dbase_header_terminator = 0x0D;
inline constexpr unsigned char dbase_end_of_file = 0x1A;
inline constexpr unsigned char dbase_character_type = 'C';
// The first byte of a record: a blank for a present record, an asterisk for a deleted one; a
// zero byte in a record whose place was never filled.
inline constexpr unsigned char dbase_present_flag = ' ';
inline constexpr unsigned char dbase_deleted_flag = '*';
inline constexpr unsigned char dbase_unfilled_flag = '\0';

// The date of last update as bytes 1 to 3 hold it: the year modulo 100, the month and the day.
constexpr std::array<unsigned char, dbase_date_size> dbase_date_stamp(const calendar_date& date) {
  return {static_cast<unsigned char>(date.year % 100), static_cast<unsigned char>(date.month),
          static_cast<unsigned char>(date.day)};
}

// The same for today's date, in local time.
inline std::array<unsigned char, dbase_date_size> dbase_date_stamp() {
  return dbase_date_stamp(local_date());
}

}  // namespace logxfer
