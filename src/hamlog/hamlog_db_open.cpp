// SPDX-License-Identifier: MIT
// Opening the database of an append run: the file that is there or a new one made from
// hamlog_template, taken under its lock, and its header read and checked only once the lock is
// held. Other runs may open the same database at the same moment; each appends behind the one
// before it.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <string>

#include "console/console.h"
#include "dbase/dbase_header.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_db_header.h"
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
    db.shown->status_line(status::create, db.path);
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
// update_errno is why the file could not be opened for update.
bool create_hamlog_db(hamlog_db& db, bool none_there, int update_errno, const deadlines& until) {
  // Only a new file is written. A file that is already there but could not be opened for update
  // (read-only, say) may be someone's database: writing the template over it would drop its
  // records from the count and overwrite the first of them.
  file_handle f;
  const bool made = f.open(db.path, file_handle::mode::create_new);
  if (!made && none_there && f.failure() == file_handle::open_failure::file_exists) return false;
  db.shown->status_line(status::create, db.path);
  if (!made && !none_there && f.failure() == file_handle::open_failure::file_exists) {
    // The file that is there is the failure, not its creation: the reason is the update's.
    errno = update_errno;
    fatal_usage(message::cant_update, db.path);
  }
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
    const int update_errno = errno;
    const bool none_there = f.failure() == file_handle::open_failure::no_such_file;
    // A socket cannot even be opened.
    if (!none_there && is_special_file(db.path)) {
      fatal_usage(message::not_a_hamlog_database, db.path);
    }
    if (create_hamlog_db(db, none_there, update_errno, until)) return;
  }
}

// Takes the counts from the header, checked as every run checks it, and the offset behind the
// last counted record.
void read_header(hamlog_db& db) {
  const hamlog_header_numbers n = read_hamlog_header(db.file, db.path, db.found.size);
  db.record_count = n.record_count;
  db.header_length = n.header_length;
  db.record_length = n.record_length;
  db.found.update = n.update;
  db.found.records_end = n.records_end;
  db.block_at = n.records_end;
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
  if (!db->file.seek(db->found.records_end)) fatal_usage(message::file_write_err, "", path);
  shown.status_line(status::append, path);
  return db;
}

std::unique_ptr<hamlog_db> open_existing_hamlog_db(const std::string& path, hamlog_db_use use) {
  // A FIFO or a device has no header to check, and could be read from for ever; a FIFO's
  // opening alone would wait for a writer.
  if (is_special_file(path)) fatal_usage(message::not_a_hamlog_database, path);
  auto db = std::make_unique<hamlog_db>();
  db->path = path;
  db->shown = &no_progress();
  // What an update killed in the middle left is put back before a record is read: by a run
  // that takes the shared lock, under the whole lock of its own first.
  if (use != hamlog_db_use::update) mend_interrupted_update(path);
  file_handle f;
  const bool to_read = use == hamlog_db_use::read;
  if (!f.open(path, to_read ? file_handle::mode::read : file_handle::mode::update)) {
    if (f.failure() == file_handle::open_failure::no_such_file) return nullptr;
    fatal_usage(to_read ? message::cant_open : message::cant_update, path);
  }
  file_status st;
  if (!f.status(st)) fatal_usage(message::cant_open, path);
  if (!st.regular) fatal_usage(message::not_a_hamlog_database, path);
  // A shared lock for a reader or a dry run: a run appending to the database is waited for,
  // other readers are not. An update waits for every other run.
  const long wait = lock_wait_limit_ms();
  const bool locked = use == hamlog_db_use::update ? f.lock(wait) : f.lock_shared(wait);
  if (!locked) fatal_usage(message::cant_open, path);
  if (use == hamlog_db_use::update) mend_interrupted_update(f, path);
  // The length once the lock is held: an append that has just finished has made it longer.
  if (!f.status(st)) fatal_usage(message::cant_open, path);
  // The append fills an empty file as a new database.
  if (st.size == 0 && use == hamlog_db_use::check_append) return nullptr;
  db->file = std::move(f);
  db->found.size = st.size;
  read_header(*db);
  return db;
}

hamlog_record_loop::hamlog_record_loop(hamlog_db& db)
    : db_(db), block_(std::make_unique<char[]>(per_read * hamlog_record_size)) {}

bool hamlog_record_loop::next(hamlog_record& record) {
  while (taken_ < db_.record_count) {
    if (in_block_ == 0) {
      // The header's count was checked against the file's length under the lock: a short read
      // here is a failure of the read, not the end of the records.
      const std::uint32_t n = std::min<std::uint32_t>(per_read, db_.record_count - taken_);
      const std::size_t bytes = std::size_t{n} * hamlog_record_size;
      if (!db_.file.seek(bytes_read()) ||
          db_.file.read_fully(block_.get(), bytes) != static_cast<long>(bytes)) {
        fatal_usage(message::cant_read, db_.path);
      }
      in_block_ = n;
      block_next_ = 0;
    }
    const char* bytes = block_.get() + block_next_;
    block_next_ += hamlog_record_size;
    --in_block_;
    ++taken_;
    // A record marked deleted is no longer in the database.
    if (static_cast<unsigned char>(bytes[hamlog_deletion_flag.offset]) == dbase_deleted_flag) {
      ++deleted_;
      continue;
    }
    std::memcpy(record.bytes, bytes, hamlog_record_size);
    return true;
  }
  return false;
}

std::uint64_t hamlog_record_loop::offset() const {
  return db_.header_length + std::uint64_t{taken_ - 1} * hamlog_record_size;
}

std::uint64_t hamlog_record_loop::bytes_read() const {
  return db_.header_length + std::uint64_t{taken_} * hamlog_record_size;
}

void seek_behind_records(hamlog_db& db) {
  if (!db.file.seek(db.found.records_end)) fatal_usage(message::cant_read, db.path);
}

}  // namespace logxfer
