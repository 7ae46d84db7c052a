// The HAMLOG database of an append run: creation from hamlog_template, opening behind the last
// counted record, appending records and, at the end, the end-of-file mark, the date of last
// update and the new record count. Every failure ends the run through fatal_usage.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "dos_io.h"
#include "hamlog_fields.h"

namespace logxfer {

// The open database of one run. The stream is not movable, so open_hamlog_db hands the database
// out behind a unique_ptr; it stays open until close_hamlog_db.
struct hamlog_db {
  out_stream stream{false};          // binary, positioned behind the last record
  std::uint16_t header_length = 0;   // header bytes 8-9, as read at opening
  std::uint16_t record_length = 0;   // header bytes 10-11, as read at opening
  std::uint32_t record_count = 0;    // header bytes 4-7; raised by appended_count at the end
  std::uint32_t appended_count = 0;  // records written in this run
};

// Writes a new database holding exactly hamlog_template, after the "Create:" line. A file that
// already exists at the path is never written: "Can't create ". A file this call created and
// could not complete is removed again before "Can't create " is reported.
void create_hamlog_db(const std::string& path);

// Opens the database for update, creating it first when it cannot be opened, and positions it
// behind its last counted record; then shows the "Append:" line. A file whose header does not
// describe HAMLOG records inside the file is refused with "Not a HAMLOG database " before
// anything is written to it.
std::unique_ptr<hamlog_db> open_hamlog_db(const std::string& path);

// Counts the record, shows the count, and writes the 135 bytes behind the previous record.
void append_hamlog_record(hamlog_db& db, const hamlog_record& record);

// Writes the end-of-file mark behind the last record, today's date and the new record count
// into the header, and ends the counter line. Called once, also when nothing was appended; the
// header on disk keeps its old count and date until this call.
void finish_hamlog_db(hamlog_db& db);

// Closes the database at the end of a complete run. A failure here is reported too: the run
// must not claim success for a header that did not reach the disk.
void close_hamlog_db(hamlog_db& db);

// The date of last update as dBASE stores it: year modulo 100, month, day.
std::array<unsigned char, 3> dbase_date_stamp(const calendar_date& date);
// The same for today's date.
std::array<unsigned char, 3> dbase_date_stamp();

}  // namespace logxfer
