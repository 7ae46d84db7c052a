// SPDX-License-Identifier: MIT
// The dBASE III layout of the HAMLOG database and hamlog_template, the 546 bytes of a database
// without records, built at compile time from the field table in hamlog_fields.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/le_bytes.h"
#include "dbase/dbase_header.h"
#include "hamlog/hamlog_fields.h"

namespace logxfer {

// The database is a dBASE III file (dbase/dbase_header.h) with these values:
//
//   OFFSET         SIZE     VALUE
//   0              1        version 0x03
//   1              3        date of last update; 92-05-03 in the template
//   4              4        record count; 0 in the template
//   8              2        header length: 545 (21 02)
//   10             2        record length: 135 (87 00), deletion flag and sixteen fields
//   32 * k         32       descriptor of field k, k = 1 to 16, in record order
//   544            1        header terminator 0x0D
//   545            135 * n  the n records
//   545 + 135 * n  1        end-of-file mark 0x1A
//
// Each descriptor holds the field's name, type 'C' and length from the field table; as its data
// address the low word 12 + the field's offset in the record, then the high word 0x6791, written
// with these values and never read back; work area 0x01; zero in every other byte. A record's
// deletion flag is a blank, its fields lie at the offsets of the field table. An append changes
// only header bytes 1 to 7; the rest of the header never changes.

inline constexpr std::size_t hamlog_header_length =
    dbase_file_header_size + hamlog_fields.size() * dbase_descriptor_size + 1;
static_assert(hamlog_header_length == 545);
inline constexpr std::size_t hamlog_template_size = hamlog_header_length + 1;

namespace detail {

// The template's date of last update: 3 May 1992.
inline constexpr unsigned char template_date[dbase_date_size] = {92, 5, 3};
inline constexpr std::uint16_t field_address_base = 12;
inline constexpr std::uint16_t field_address_high_word = 0x6791;
inline constexpr unsigned char work_area = 0x01;

constexpr bool field_names_fit() {
  for (const hamlog_field& field : hamlog_fields) {
    std::size_t n = 0;
    while (field.name[n] != '\0') ++n;
    // At least one zero byte must end the name inside its eleven bytes.
    if (n == 0 || n >= dbase_name_size) return false;
  }
  return true;
}
static_assert(field_names_fit());

constexpr void put_descriptor(unsigned char* d, std::size_t index) {
  const hamlog_field& field = hamlog_fields[index];
  for (std::size_t i = 0; field.name[i] != '\0'; ++i)
    d[i] = static_cast<unsigned char>(field.name[i]);
  d[dbase_type_offset] = dbase_character_type;
  put_le16(d + dbase_address_offset,
           static_cast<std::uint16_t>(field_address_base + hamlog_field_offset(index)));
  put_le16(d + dbase_address_offset + 2, field_address_high_word);
  d[dbase_length_offset] = static_cast<unsigned char>(field.length);
  d[dbase_work_area_offset] = work_area;
}

constexpr std::array<unsigned char, hamlog_template_size> make_hamlog_template() {
  std::array<unsigned char, hamlog_template_size> t{};
  t[dbase_version_offset] = dbase3_version;
  for (std::size_t i = 0; i < dbase_date_size; ++i) t[dbase_date_offset + i] = template_date[i];
  put_le32(t.data() + dbase_count_offset, 0);
  put_le16(t.data() + dbase_header_length_offset, hamlog_header_length);
  put_le16(t.data() + dbase_record_length_offset, hamlog_record_size);
  for (std::size_t k = 0; k < hamlog_fields.size(); ++k) {
    put_descriptor(t.data() + dbase_file_header_size + k * dbase_descriptor_size, k);
  }
  t[hamlog_header_length - 1] = dbase_header_terminator;
  t[hamlog_header_length] = dbase_end_of_file;
  return t;
}

}  // namespace detail

// The file of a database without records: record count 0, last update 92-05-03, the sixteen
// descriptors, the terminator at 544 and the end-of-file mark at 545, where a first record goes.
inline constexpr std::array<unsigned char, hamlog_template_size> hamlog_template =
    detail::make_hamlog_template();
// The published figures, in numbers of their own rather than the names above.
static_assert(hamlog_template.size() == 546);
static_assert(hamlog_template[544] == 0x0D && hamlog_template[545] == 0x1A);

}  // namespace logxfer
