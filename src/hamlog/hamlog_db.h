// SPDX-License-Identifier: MIT
// The HAMLOG database of an append run: opening it behind the last counted record, or creating
// it from hamlog_template, under a lock that other runs wait for; appending records; and, at the
// end, the end-of-file mark, the date of last update and the new record count. A run that fails
// leaves the file as it found it. Every failure ends the run through fatal_usage.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "console/console.h"
#include "dbase/dbase_header.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_record.h"
#include "host/dos_io.h"

namespace logxfer {

struct long_call_log;

// The database as the run found it: what a run that fails puts back.
struct hamlog_db_found {
  bool created = false;           // no file was there: this run made it, a failed run removes it
  bool filled = false;            // the file was empty: this run wrote the template into it, a
                                  // failed run empties it again
  std::uint64_t size = 0;         // the file's length, taken under the lock
  std::uint64_t records_end = 0;  // header length + count x record length: the first new record
  // header bytes 1-7, the date and the count
  std::array<unsigned char, dbase_date_size + dbase_count_size> update{};
  bool update_written = false;  // the finish has begun to write over bytes 1-7
  bool tail_written = false;    // a write from records_end on has begun
  std::string overwritten;      // the old bytes from records_end on that this run has written over
};

// The open database of one run, locked from opening to closing. Records are gathered into
// blocks of whole records, and each block goes to its known place in one write; nothing reaches
// the file on the way out of a failed run. Destroyed without a successful close_hamlog_db, it
// puts the file back as it was found (removes it, when this run made it).
struct hamlog_db {
  hamlog_db() = default;
  hamlog_db(const hamlog_db&) = delete;
  hamlog_db& operator=(const hamlog_db&) = delete;
  ~hamlog_db();

  std::string path;
  file_handle file;
  // Where its status lines and counters go: the console in a run without options, nowhere in
  // an option run.
  progress_sink* shown = &console_progress();
  std::uint16_t header_length = 0;   // header bytes 8-9, as read at opening
  std::uint16_t record_length = 0;   // header bytes 10-11, as read at opening
  std::uint32_t record_count = 0;    // header bytes 4-7; raised by appended_count at the end
  std::uint32_t appended_count = 0;  // records written in this run
  hamlog_db_found found;
  // The log whose gathered lines are written before every block of records, so that no record
  // is in the file before the line of its long call sign; nullptr when there is none.
  long_call_log* long_calls = nullptr;

  // 485 records, 65,475 bytes, a write; one byte more for the end-of-file mark behind them.
  static constexpr std::size_t block_capacity = 485 * hamlog_record_size;
  std::uint64_t block_at = 0;  // the file offset of the block's first byte
  std::size_t block_used = 0;
  char block[block_capacity + 1];
};

// How long a run waits for the lock another run holds on a database: 60 seconds, or the tests'
// shorter limit from LOGXFER_TEST_LOCK_WAIT_MS (milliseconds; nothing else sets it).
inline constexpr long lock_wait_ms = 60000;
long lock_wait_limit_ms();

// Opens the database for update, creating it first when there is none, locks it, and positions
// it behind its last counted record; then shows the "Append:" line. While another run holds the
// lock it waits, at most 60 seconds, then ends with "Can't open ". A file that is empty under the
// lock, which a run that made it never filled, gets the template (with the "Create:" line), as a
// new one does. A file that is not a plain
// file, or whose header does not describe HAMLOG records inside the file, is refused with
// "Not a HAMLOG database " before anything is written to it. A file already at the path is never
// written over by the creation ("Can't create "); a file this run created and then failed with is
// removed again.
std::unique_ptr<hamlog_db> open_hamlog_db(const std::string& path,
                                          progress_sink& shown = console_progress());

// What a run means to do with a database that is already there.
enum class hamlog_db_use {
  read,          // read its records (an input): opened to be read, a shared lock
  check_append,  // a dry run of an append: opened for update as the append opens it, so that
                 // it is refused as the append would be, but a shared lock and nothing written
  update,        // change its records in place: opened for update, the whole lock
};

// Opens the database that is there under its lock, waiting for the lock as open_hamlog_db
// does, and checks its header as every run does (read_hamlog_header); nothing is created and
// nothing written. nullptr when there is no file at the path, and, for a dry run of an append,
// when the file is empty, which the append would fill as a new database. A file that is not a
// plain file is refused with "Not a HAMLOG database ", a file that cannot be opened as the use
// asks with "Can't open ".
std::unique_ptr<hamlog_db> open_existing_hamlog_db(const std::string& path, hamlog_db_use use);

// The counted records of an open database in file order, deleted ones passed over and
// counted: the one record loop of every run that reads the records (an input, the duplicate
// index of an append, an update in place). Each block is read from its own place in the file,
// so that a write between two calls of next does not move the loop.
class hamlog_record_loop {
 public:
  explicit hamlog_record_loop(hamlog_db& db);

  // The next record not marked deleted into record; false after the last counted one.
  bool next(hamlog_record& record);
  // The record next gave last: its number, counted from 1 as the file holds them (deleted ones
  // counted), and the file offset of its first byte.
  std::uint32_t number() const { return taken_; }
  std::uint64_t offset() const;
  // The deleted records passed over so far.
  std::uint64_t deleted() const { return deleted_; }
  // The file offset behind the records read so far.
  std::uint64_t bytes_read() const;

 private:
  static constexpr std::size_t per_read = hamlog_db::block_capacity / hamlog_record_size;
  hamlog_db& db_;
  std::unique_ptr<char[]> block_;
  std::uint32_t taken_ = 0;     // records given or passed over
  std::uint32_t in_block_ = 0;  // records of the block not yet looked at
  std::size_t block_next_ = 0;  // byte offset in the block of the next record
  std::uint64_t deleted_ = 0;
};

// Puts the file's position behind the last counted record, where an append writes its first
// record: after a loop over the records of a database opened for the append.
void seek_behind_records(hamlog_db& db);

// Counts the record, shows the count, and puts the 135 bytes behind the previous record. A
// record that the 32-bit count could not hold ends the run with "File write err".
void append_hamlog_record(hamlog_db& db, const hamlog_record& record);

// Writes the end-of-file mark behind the last record, today's date and the new record count
// into the header, and ends the counter line. Called once, also when nothing was appended; the
// header on disk keeps its old count and date until this call.
void finish_hamlog_db(hamlog_db& db);

// Closes the database at the end of a complete run, which lets go of its lock. A failure here
// is reported too: the run must not claim success for a header that did not reach the disk.
void close_hamlog_db(hamlog_db& db);

}  // namespace logxfer
