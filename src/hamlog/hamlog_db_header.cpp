// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_db_header.h"

#include <cstring>

#include "base/ascii.h"
#include "base/le_bytes.h"
#include "console/console.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_template.h"

namespace logxfer {

bool has_hamlog_layout(const unsigned char* header) {
  for (std::size_t k = 0; k < hamlog_fields.size(); ++k) {
    const unsigned char* d = header + dbase_file_header_size + k * dbase_descriptor_size;
    if (ascii_upper(static_cast<char>(d[dbase_type_offset])) != dbase_character_type ||
        d[dbase_length_offset] != hamlog_fields[k].length) {
      return false;
    }
  }
  return header[hamlog_header_length - 1] == dbase_header_terminator;
}

hamlog_header_numbers read_hamlog_header(file_handle& f, const std::string& path,
                                         std::uint64_t size) {
  // The header of HAMLOG's layout and the byte behind it, the first record's deletion flag
  // where the header is of that length, in one read.
  unsigned char header[hamlog_header_length + 1];
  const long got = f.read_fully(header, sizeof header);
  if (got < 0) fatal_usage(message::cant_open, path);
  if (got < static_cast<long>(hamlog_header_length)) {
    fatal_usage(message::not_a_hamlog_database, path);
  }
  hamlog_header_numbers n;
  n.record_count = get_le32(header + dbase_count_offset);
  n.header_length = get_le16(header + dbase_header_length_offset);
  n.record_length = get_le16(header + dbase_record_length_offset);
  // 16-bit length plus 32-bit count times a 16-bit length stays far below 2^64.
  n.records_end = std::uint64_t{n.header_length} +
                  std::uint64_t{n.record_count} * std::uint64_t{n.record_length};
  // Records appended to a file of another layout, or read from one, would be damage or
  // nonsense; so would records behind the end of a truncated file.
  if (n.record_length != hamlog_record_size || n.header_length < hamlog_header_length ||
      n.records_end > size || !has_hamlog_layout(header)) {
    fatal_usage(message::not_a_hamlog_database, path);
  }
  // A header length that points into the first record would make every record read or
  // appended a few bytes off: the first record must begin with a deletion flag (or the zero
  // byte of a record never filled), not with the bytes of its call sign.
  if (n.record_count > 0) {
    unsigned char flag = header[hamlog_header_length];
    if (n.header_length != hamlog_header_length &&
        (!f.seek(n.header_length) || f.read_fully(&flag, 1) != 1)) {
      fatal_usage(message::cant_open, path);
    }
    if (flag != dbase_present_flag && flag != dbase_deleted_flag && flag != dbase_unfilled_flag) {
      fatal_usage(message::not_a_hamlog_database, path);
    }
  }
  static_assert(dbase_count_offset == dbase_date_offset + dbase_date_size);
  std::memcpy(n.update.data(), header + dbase_date_offset, n.update.size());
  return n;
}

}  // namespace logxfer
