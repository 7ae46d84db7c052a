// SPDX-License-Identifier: MIT
// The dBASE form of the area table: a dBASE III file with one entry per record.
//
// Of the header (dbase/dbase_header.h) only three numbers are read, all unsigned little-endian;
// the version byte, the date, the field descriptors and the header's end mark are not looked at:
//
//   OFFSET  SIZE  FIELD
//        4     4  record count   how many records to read; 8,000 or more is refused
//        8     2  header length  file offset of the first record
//       10     2  record length  bytes in each record
//
// The records follow back to back, each of record_length bytes; of each only the first 35 bytes
// are used:
//
//   OFFSET  SIZE  FIELD
//        0     1  deletion flag  '*' marks a deleted record, which makes no entry
//        1    34  entry text     area code, then area name; a zero byte ends it early
#include <algorithm>
#include <cstring>

#include "area/area_table.h"
#include "base/le_bytes.h"
#include "console/console.h"
#include "dbase/dbase_header.h"
#include "host/dos_io.h"

namespace logxfer {

namespace {

constexpr std::size_t entry_text_offset = 1;
// Records are read into a buffer of this size; the bytes of a longer record are read and
// passed over, so that the next read starts at the next record.
constexpr std::size_t record_buffer_size = 256;

// Reads one record: record_length bytes, of a longer record the first record_buffer_size of them
// into the record buffer and the rest passed over. Returns the count read, fewer than
// record_length only at the end of the file, or -1 when a read fails.
long read_record(file_handle& file, unsigned char (&record)[record_buffer_size],
                 std::size_t record_length) {
  const std::size_t kept = std::min(record_length, sizeof record);
  const long got = file.read_fully(record, kept);
  if (got != static_cast<long>(kept)) return got;
  std::size_t done = kept;
  unsigned char passed_over[record_buffer_size];
  while (done < record_length) {
    const std::size_t piece = std::min(sizeof passed_over, record_length - done);
    const long more = file.read_fully(passed_over, piece);
    if (more < 0) return -1;
    done += static_cast<std::size_t>(more);
    if (static_cast<std::size_t>(more) < piece) break;
  }
  return static_cast<long>(done);
}

}  // namespace

area_load_result load_area_dbase(area_table& table, const std::string& path, progress_sink& shown) {
  file_handle file;
  if (!file.open(path, file_handle::mode::read)) fatal_usage(message::cant_open, path);

  unsigned char header[dbase_header_prefix_size];
  const long header_got = file.read_fully(header, sizeof header);
  if (header_got < 0) fatal_usage(message::cant_read, path);
  // A file shorter than the header numbers holds no records.
  const bool has_header = header_got == static_cast<long>(sizeof header);
  const std::uint32_t record_count = has_header ? get_le32(header + dbase_count_offset) : 0;
  if (record_count >= static_cast<std::uint32_t>(area_places)) {
    fatal_usage(message::too_many_data, "");
  }
  const std::size_t record_length = has_header ? get_le16(header + dbase_record_length_offset) : 0;
  if (has_header && !file.seek(get_le16(header + dbase_header_length_offset))) {
    fatal_usage(message::cant_read, path);
  }

  std::int16_t n = 0;
  bool unordered = false;
  unsigned char record[record_buffer_size];
  for (std::uint32_t r = 0; r < record_count; ++r) {
    shown.progress(static_cast<long>(r) + 1);
    const long got = read_record(file, record, record_length);
    if (got < 0) fatal_usage(message::cant_read, path);
    // The end of the file, or a piece shorter than a record (the 0x1A mark behind the last
    // record, say): not a record. A record length of 0 delivers nothing at all.
    if (got == 0 || static_cast<std::size_t>(got) < record_length) break;
    if (record[0] == dbase_deleted_flag) continue;
    const char* text = reinterpret_cast<const char*>(record + entry_text_offset);
    table.set_text(n, text, std::min(area_text_max, record_length - entry_text_offset));
    // Deleted records are left out, so the order check compares present records only.
    if (n > 0 && compare_area_codes(table.text(n), table.text(n - 1)) < 0) unordered = true;
    ++n;
  }
  table.set_count(n);
  file.close();
  shown.end_progress_line();
  return {n, !unordered};
}

}  // namespace logxfer
