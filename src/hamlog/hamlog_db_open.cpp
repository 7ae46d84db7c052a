// SPDX-License-Identifier: MIT
// Opening the database of an append run: the file that is there or a new one made from
// hamlog_template, taken under its lock, and its header read and checked only once the lock is
// held. Other runs may open the same database at the same moment; each appends behind the one
// before it.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "base/le_bytes.h"
#include "console/console.h"
#include "dbase/dbase_header.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_db_update.h"
#include "hamlog/hamlog_template.h"
#include "host/host_process.h"

namespace logxfer {

namespace {

using steady = std::chrono::steady_clock;

// An empty file is most often what another run leaves between making the database and locking
// it, the next thing it does: that run is given this long to take the lock and write the
// template. An empty file still empty then is one whose maker never filled it (it was killed,
// say), and the run fills it itself.
constexpr long creation_grace_ms = 1000;
// Between two tries at a database that changed hands.
constexpr long retry_pause_ms = 5;

long ms_left(steady::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady::now());
  return std::max<long>(0, static_cast<long>(left.count()));
}

struct deadlines {
  steady::time_point lock;            // no lock by then: "Can't open "
  steady::time_point empty_accepted;  // an empty file still empty then is filled
};

deadlines deadlines_from_now() {
  const long wait = lock_wait_limit_ms();
  const steady::time_point now = steady::now();
  return {now + std::chrono::milliseconds(wait),
          now + std::chrono::milliseconds(std::min(wait, creation_grace_ms))};
}

// Writes the template into the database file that db holds, locked and empty, after the
// "Create:" line.
void write_template(hamlog_db& db) {
  check_stop();
  if (!db.file.write(hamlog_template.data(), hamlog_template.size())) {
    fatal_usage(message::cant_create, db.path);
  }
  if (!db.file.seek(0)) fatal_usage(message::cant_open, db.path);
  db.found.size = hamlog_template.size();
}

// Takes the file that was at the path under its lock; false when it must be tried again from the
// start. A file that is still empty under the lock once its maker's time is up is one whose maker
// never wrote the template into it: this run fills it and goes on as its maker would have, and a
// failed run empties it again.
bool take_existing(hamlog_db& db, file_handle& f, const deadlines& until) {
  file_status st;
  if (!f.status(st)) fatal_usage(message::cant_open, db.path);
  // A FIFO or a device would be read from for ever, or written to without a trace.
  if (!st.regular) fatal_usage(message::not_a_hamlog_database, db.path);
  if (!f.lock(ms_left(until.lock))) fatal_usage(message::cant_open, db.path);
  // A run that made the file and failed removes it while it holds the lock; this handle would
  // then append to a file without a name.
  if (!f.is_at(db.path)) return false;
  if (!f.status(st)) fatal_usage(message::cant_open, db.path);
  if (st.size == 0 && steady::now() < until.empty_accepted) return false;
  db.file = std::move(f);
  if (st.size == 0) {
    show_status_line(status::create, db.path);
    db.found.filled = true;
    write_template(db);
    return true;
  }
  db.found.size = st.size;
  return true;
}

// Makes a new database at the path, after the "Create:" line, and keeps it open in db. It is
// locked before the template goes in, so that a run that finds it waits for the whole template;
// from then on a failure removes it. False when a file appeared at the path since it was found
// missing: another run has just made it, and this one goes on as if it had been there, without
// a "Create:" line.
bool create_hamlog_db(hamlog_db& db, bool none_there, const deadlines& until) {
  // Only a new file is written. A file that is already there but could not be opened for update
  // (read-only, say) may be someone's database: writing the template over it would drop its
  // records from the count and overwrite the first of them.
  file_handle f;
  const bool made = f.open(db.path, file_handle::mode::create_new);
  if (!made && none_there && f.failure() == file_handle::open_failure::file_exists) return false;
  db.shown->status_line(status::create, db.path);
  if (!made) fatal_usage(message::cant_create, db.path);
  db.file = std::move(f);
  db.found.created = true;
  // Waiting for the lock, like any run that finds a database held by another.
  if (!db.file.lock(ms_left(until.lock))) fatal_usage(message::cant_open, db.path);
  // Another run found the new file empty for longer than a maker takes, and filled it: this run
  // appends behind, as a run that lost the race to make the file does.
  file_status st;
  if (!db.file.status(st)) fatal_usage(message::cant_open, db.path);
  if (st.size != 0) {
    db.found.created = false;
    db.found.size = st.size;
    return true;
  }
  write_template(db);
  return true;
}

// Opens the database that is there, or creates it when there is none, and locks it. When two
// runs find none, one creates it; the other's creation fails because the file now exists, and it
// opens that file as if it had been there.
void acquire(hamlog_db& db) {
  const deadlines until = deadlines_from_now();
  for (bool first = true;; first = false) {
    if (!first) {
      if (steady::now() >= until.lock) fatal_usage(message::cant_open, db.path);
      pause_for_ms(retry_pause_ms);
      check_stop();
    }
    file_handle f;
    if (f.open(db.path, file_handle::mode::update)) {
      if (take_existing(db, f, until)) return;
      continue;
    }
    const bool none_there = f.failure() == file_handle::open_failure::no_such_file;
    // A socket cannot even be opened.
    if (!none_there && is_special_file(db.path)) {
      fatal_usage(message::not_a_hamlog_database, db.path);
    }
    if (create_hamlog_db(db, none_there, until)) return;
  }
}

// Takes the counts from the header and the offset behind the last counted record. A file whose
// header does not describe 135-byte records lying inside the file is refused: records appended
// to it would damage a file that is not a HAMLOG database, or a truncated one.
void read_header(hamlog_db& db) {
  unsigned char prefix[dbase_header_prefix_size];
  const long got = db.file.read_fully(prefix, sizeof prefix);
  if (got < 0) fatal_usage(message::cant_open, db.path);
  if (got < static_cast<long>(sizeof prefix)) fatal_usage(message::not_a_hamlog_database, db.path);
  db.record_count = get_le32(prefix + dbase_count_offset);
  db.header_length = get_le16(prefix + dbase_header_length_offset);
  db.record_length = get_le16(prefix + dbase_record_length_offset);
  // 16-bit length plus 32-bit count times 135 stays far below 2^64.
  const std::uint64_t end = std::uint64_t{db.header_length} +
                            std::uint64_t{db.record_count} * std::uint64_t{db.record_length};
  if (db.record_length != hamlog_record_size || db.header_length < hamlog_header_length ||
      end > db.found.size) {
    fatal_usage(message::not_a_hamlog_database, db.path);
  }
  static_assert(dbase_count_offset == dbase_date_offset + dbase_date_size);
  std::memcpy(db.found.update.data(), prefix + dbase_date_offset, db.found.update.size());
  db.found.records_end = end;
  db.block_at = end;
}

}  // namespace

// The tests' own shorter limit; nothing else sets this variable.
long lock_wait_limit_ms() {
  const std::optional<std::string> text = environment_text("LOGXFER_TEST_LOCK_WAIT_MS");
  if (!text || text->empty()) return lock_wait_ms;
  const char* value = text->c_str();
  long ms = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || ms > lock_wait_ms) return lock_wait_ms;
    ms = ms * 10 + (*c - '0');
  }
  return std::min(ms, lock_wait_ms);
}

std::unique_ptr<hamlog_db> open_hamlog_db(const std::string& path, progress_sink& shown) {
  auto db = std::make_unique<hamlog_db>();
  db->path = path;
  db->shown = &shown;
  acquire(*db);
  mend_interrupted_update(db->file, path, db->found.created || db->found.filled);
  read_header(*db);
  // The first new record goes behind the counted ones, over the old end-of-file mark.
  if (!db->file.seek(db->found.records_end)) fatal_usage(message::file_write_err, "");
  shown.status_line(status::append, path);
  return db;
}

std::unique_ptr<hamlog_db> open_hamlog_db_to_read(const std::string& path) {
  auto db = std::make_unique<hamlog_db>();
  db->path = path;
  db->shown = &no_progress();
  mend_interrupted_update(path);
  file_handle f;
  if (!f.open(path, file_handle::mode::read)) {
    if (f.failure() == file_handle::open_failure::no_such_file) return nullptr;
    if (is_special_file(path)) fatal_usage(message::not_a_hamlog_database, path);
    fatal_usage(message::cant_open, path);
  }
  file_status st;
  if (!f.status(st)) fatal_usage(message::cant_open, path);
  if (!st.regular) fatal_usage(message::not_a_hamlog_database, path);
  // A shared lock: a run appending to the database is waited for, other readers are not.
  if (!f.lock_shared(lock_wait_limit_ms()) || !f.status(st)) fatal_usage(message::cant_open, path);
  db->file = std::move(f);
  db->found.size = st.size;
  read_header(*db);
  return db;
}

void read_hamlog_records(hamlog_db& db,
                         void (*take)(void* data, std::uint32_t number,
                                      const hamlog_record& record),
                         void* data) {
  if (!db.file.seek(db.header_length)) fatal_usage(message::cant_read, db.path);
  // The records go through the append block, which is empty until the first append.
  constexpr std::size_t per_read = hamlog_db::block_capacity / hamlog_record_size;
  hamlog_record image;
  for (std::uint32_t done = 0; done < db.record_count;) {
    const std::size_t n = std::min<std::size_t>(per_read, db.record_count - done);
    const std::size_t bytes = n * hamlog_record_size;
    if (db.file.read_fully(db.block, bytes) != static_cast<long>(bytes)) {
      fatal_usage(message::cant_read, db.path);
    }
    for (std::size_t i = 0; i < n; ++i) {
      std::memcpy(image.bytes, db.block + i * hamlog_record_size, hamlog_record_size);
      // A record marked deleted is no longer in the database.
      ++done;
      if (image.bytes[hamlog_deletion_flag.offset] != '*') take(data, done, image);
    }
  }
  if (!db.file.seek(db.found.records_end)) fatal_usage(message::cant_read, db.path);
}

}  // namespace logxfer
