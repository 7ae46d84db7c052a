// SPDX-License-Identifier: MIT
// The one check of a HAMLOG database's header, made by every run that reads the database,
// appends to it or changes its records, so that all of them take or refuse the same files: the
// layout its descriptors give (sixteen character fields of HAMLOG's widths, in HAMLOG's order;
// their names are not looked at), 135-byte records, a header length that leads to the first
// record, and every counted record inside the file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "dbase/dbase_header.h"
#include "host/dos_io.h"

namespace logxfer {

// The numbers of a header that passed the check.
struct hamlog_header_numbers {
  std::uint32_t record_count = 0;
  std::uint16_t header_length = 0;
  std::uint16_t record_length = 0;
  std::uint64_t records_end = 0;  // header length + count x record length
  // Header bytes 1-7 as found, the date and the count: what a failed run puts back.
  std::array<unsigned char, dbase_date_size + dbase_count_size> update{};
};

// True when the first hamlog_header_length bytes of a file describe HAMLOG's records: the
// descriptors give its sixteen fields' types and widths in order, and the terminator follows
// them. Other writers may leave more header bytes behind the terminator, which the header
// length then counts.
bool has_hamlog_layout(const unsigned char* header);

// Reads the header of the database file f, size bytes long as taken under its lock and
// positioned at its start, and checks it. A file that is not a HAMLOG database ends the run with
// "Not a HAMLOG database " and the path, a failed read with "Can't open ". The file's position
// afterwards is unspecified.
hamlog_header_numbers read_hamlog_header(file_handle& f, const std::string& path,
                                         std::uint64_t size);

}  // namespace logxfer
