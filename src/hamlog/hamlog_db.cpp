// SPDX-License-Identifier: MIT
// Appending to the open database, finishing it, and, for a run that fails, putting it back as
// the run found it.
#include "hamlog/hamlog_db.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/le_bytes.h"
#include "console/console.h"
#include "dbase/dbase_header.h"
#include "hamlog/hamlog_template.h"
#include "hamlog/long_call_log.h"
#include "host/host_process.h"

namespace logxfer {

namespace {

// A write of the database failed: the DOS wording names nothing, an option run's line the
// database.
[[noreturn]] void write_error(const hamlog_db& db) {
  fatal_usage(message::file_write_err, "", db.path);
}

// Writes the gathered block at its place. The bytes it covers of those that lay between the
// counted records and the old end of the file (the old end-of-file mark, or what an interrupted
// run left) are read first and kept, so that a failed run can write them back.
void write_block(hamlog_db& db) {
  check_stop();
  if (db.block_used == 0) return;
  if (db.long_calls != nullptr) flush_long_call_log(*db.long_calls);
  hamlog_db_found& found = db.found;
  if (db.block_at < found.size) {
    const std::size_t covered =
        static_cast<std::size_t>(std::min<std::uint64_t>(db.block_used, found.size - db.block_at));
    const std::size_t kept = found.overwritten.size();
    found.overwritten.resize(kept + covered);
    // A failed read, or fewer bytes than lay there at opening, leaves nothing to put back.
    if (db.file.read_fully(found.overwritten.data() + kept, covered) !=
            static_cast<long>(covered) ||
        !db.file.seek(db.block_at)) {
      write_error(db);
    }
  }
  found.tail_written = true;
  if (!db.file.write(db.block, db.block_used)) write_error(db);
  db.block_at += db.block_used;
  db.block_used = 0;
}

// A database that existed: the header's date and count as they were, the file cut back to its
// old length, and the bytes this run wrote over behind the counted records written back. The
// header goes first: once it holds the old count, whatever lies behind the counted records is
// outside the database. Failures here change nothing: the run already reports its own.
void put_back(hamlog_db& db) {
  const hamlog_db_found& found = db.found;
  if (found.update_written && db.file.seek(dbase_date_offset)) {
    db.file.write(found.update.data(), found.update.size());
  }
  if (found.tail_written) {
    db.file.truncate(found.size);
    if (!found.overwritten.empty() && db.file.seek(found.records_end)) {
      db.file.write(found.overwritten.data(), found.overwritten.size());
    }
  }
  db.file.close();
}

}  // namespace

hamlog_db::~hamlog_db() {
  // Closed after a complete run, or closing failed and nothing more can be done.
  if (!file.is_open()) return;
  // What this run gathered and has not written stays out of the file.
  block_used = 0;
  if (found.created) {
    file.remove_and_close(path);
  } else if (found.filled) {
    file.truncate(0);
    file.close();
  } else {
    put_back(*this);
  }
}

void append_hamlog_record(hamlog_db& db, const hamlog_record& record) {
  // The count is 32-bit: a record it cannot count is not written.
  if (db.appended_count == std::numeric_limits<std::uint32_t>::max() - db.record_count) {
    fatal_usage(message::record_count_full, "", db.path);
  }
  ++db.appended_count;
  db.shown->progress(db.appended_count);
  // A failure met when the full block is written is this record's failure.
  if (db.block_used + hamlog_record_size > hamlog_db::block_capacity) write_block(db);
  std::memcpy(db.block + db.block_used, record.bytes, hamlog_record_size);
  db.block_used += hamlog_record_size;
}

void finish_hamlog_db(hamlog_db& db) {
  // The block has room for the mark behind a full load of records.
  db.block[db.block_used++] = static_cast<char>(dbase_end_of_file);
  // The records and the mark are in the file before the header changes: until then the header
  // still gives the old count and date.
  write_block(db);
  // The date (bytes 1-3) and the count (bytes 4-7) go out in one write, so that a failure
  // leaves both old: a new date over the old count would call a failed run an update.
  static_assert(dbase_count_offset == dbase_date_offset + dbase_date_size);
  db.record_count += db.appended_count;
  unsigned char update[dbase_date_size + dbase_count_size];
  const std::array<unsigned char, dbase_date_size> date = dbase_date_stamp();
  std::copy(date.begin(), date.end(), update);
  put_le32(update + dbase_date_size, db.record_count);
  check_stop();
  db.found.update_written = true;
  if (!db.file.seek(dbase_date_offset) || !db.file.write(update, sizeof update)) write_error(db);
  db.shown->end_progress_line();
}

void close_hamlog_db(hamlog_db& db) {
  if (!db.file.close()) write_error(db);
}

}  // namespace logxfer
