// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_db_update.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "base/le_bytes.h"
#include "console/console.h"
#include "dbase/dbase_header.h"
#include "host/host_process.h"

namespace logxfer {

namespace {

constexpr std::string_view undo_suffix = ".undo";
constexpr std::string_view undo_magic = "LXUNDO01";
constexpr std::size_t undo_count_offset = 8;
constexpr std::size_t undo_entries_offset = 12;
constexpr std::size_t undo_entry_size = 9;
constexpr std::size_t undo_hash_size = 4;
// Every record's mark and the date: far more than a 32-bit count of records could ask for is
// no journal of this program.
constexpr std::uint64_t undo_size_max = undo_entries_offset + undo_entry_size * 0x100000000ull;

// Between two looks at a stop signal while the bytes are written.
constexpr std::size_t writes_between_stop_checks = 4096;

std::uint32_t fnv1a(const unsigned char* bytes, std::size_t n) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < n; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

struct undo_entry {
  std::uint64_t offset;
  unsigned char was;
};

void put_entry(unsigned char* at, std::uint64_t offset, unsigned char was) {
  put_le32(at, static_cast<std::uint32_t>(offset));
  put_le32(at + 4, static_cast<std::uint32_t>(offset >> 32));
  at[8] = was;
}

// The entries of a journal, or false when it is not a whole one.
bool parse_journal(const std::string& text, std::vector<undo_entry>& entries) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (text.size() < undo_entries_offset + undo_hash_size ||
      text.compare(0, undo_magic.size(), undo_magic) != 0) {
    return false;
  }
  const std::uint64_t n = get_le32(bytes + undo_count_offset);
  const std::uint64_t hash_at = undo_entries_offset + n * undo_entry_size;
  if (text.size() != hash_at + undo_hash_size) return false;
  if (get_le32(bytes + hash_at) != fnv1a(bytes, static_cast<std::size_t>(hash_at))) return false;
  entries.resize(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const unsigned char* e = bytes + undo_entries_offset + i * undo_entry_size;
    entries[i] = {get_le32(e) | std::uint64_t{get_le32(e + 4)} << 32, e[8]};
  }
  return true;
}

bool write_byte_at(file_handle& file, std::uint64_t offset, unsigned char value) {
  return file.seek(offset) && file.write(&value, 1);
}

}  // namespace

std::string hamlog_undo_path(const std::string& db_path) {
  return db_path + std::string(undo_suffix);
}

void mend_interrupted_update(file_handle& file, const std::string& db_path, bool made_now) {
  const std::string undo_path = hamlog_undo_path(db_path);
  // The common case, a database without a journal, costs no file operation.
  if (!path_exists(undo_path)) return;
  file_handle journal;
  if (!journal.open(undo_path, file_handle::mode::read)) {
    if (journal.failure() == file_handle::open_failure::no_such_file) return;
    fatal_usage(message::cant_open, undo_path);
  }
  file_status st;
  if (!journal.status(st)) fatal_usage(message::cant_read, undo_path);
  std::string text;
  // A file too large to be a journal is no whole one.
  if (st.size <= undo_size_max) {
    text.resize(static_cast<std::size_t>(st.size));
    if (journal.read_fully(text.data(), text.size()) != static_cast<long>(text.size())) {
      fatal_usage(message::cant_read, undo_path);
    }
  }
  journal.close();
  std::vector<undo_entry> entries;
  if (!made_now && parse_journal(text, entries)) {
    file_status db_st;
    if (!file.status(db_st)) fatal_usage(message::cant_open, db_path);
    for (const undo_entry& e : entries) {
      // The killed run changed bytes of counted records only, which the file still holds.
      if (e.offset >= db_st.size) continue;
      if (!write_byte_at(file, e.offset, e.was)) fatal_usage(message::cant_write, db_path);
    }
  }
  // Only once the old bytes are back: a journal removed first would leave a half update.
  if (!remove_file(undo_path)) fatal_usage(message::cant_write, undo_path);
  if (!file.seek(0)) fatal_usage(message::cant_open, db_path);
}

void mend_interrupted_update(const std::string& db_path) {
  if (!path_exists(hamlog_undo_path(db_path))) return;
  file_handle file;
  if (!file.open(db_path, file_handle::mode::update)) {
    // A journal whose database is gone has nothing to put back.
    if (file.failure() == file_handle::open_failure::no_such_file) {
      if (!remove_file(hamlog_undo_path(db_path))) {
        fatal_usage(message::cant_write, hamlog_undo_path(db_path));
      }
      return;
    }
    fatal_usage(message::cant_open, db_path);
  }
  file_status st;
  if (!file.status(st)) fatal_usage(message::cant_open, db_path);
  if (!st.regular) fatal_usage(message::not_a_hamlog_database, db_path);
  if (!file.lock(lock_wait_limit_ms())) fatal_usage(message::cant_open, db_path);
  mend_interrupted_update(file, db_path);
  if (!file.close()) fatal_usage(message::cant_write, db_path);
}

hamlog_db_update::hamlog_db_update(hamlog_db& db)
    : db_(db), undo_path_(hamlog_undo_path(db.path)) {}

hamlog_db_update::~hamlog_db_update() {
  if (done_) return;
  if (writing_) put_back();
  if (journal_made_ && !writing_) remove_file(undo_path_);
}

void hamlog_db_update::set(std::uint32_t number, std::size_t at, char was, char value) {
  const std::uint64_t offset =
      std::uint64_t{db_.header_length} + std::uint64_t{number - 1} * db_.record_length + at;
  changes_.push_back({offset, static_cast<unsigned char>(was), static_cast<unsigned char>(value)});
}

// The old bytes written back, then the journal removed; when a write fails, the journal stays
// for the next run to finish the putting back. Failures here change nothing more: the run
// already reports its own.
void hamlog_db_update::put_back() {
  bool all_back = true;
  for (const change& c : changes_) all_back = write_byte_at(db_.file, c.offset, c.was) && all_back;
  if (all_back) remove_file(undo_path_);
}

void hamlog_db_update::commit() {
  if (changes_.empty()) {
    done_ = true;
    return;
  }
  // The records in the order of the file; the date stamp last, so that a header with a new date
  // belongs to a database whose marks are all in.
  std::sort(changes_.begin(), changes_.end(),
            [](const change& a, const change& b) { return a.offset < b.offset; });
  const std::array<unsigned char, dbase_date_size> date = dbase_date_stamp();
  for (std::size_t i = 0; i < dbase_date_size; ++i) {
    changes_.push_back({dbase_date_offset + i, db_.found.update[i], date[i]});
  }

  std::vector<unsigned char> journal(undo_entries_offset + changes_.size() * undo_entry_size +
                                     undo_hash_size);
  std::memcpy(journal.data(), undo_magic.data(), undo_magic.size());
  put_le32(journal.data() + undo_count_offset, static_cast<std::uint32_t>(changes_.size()));
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    put_entry(journal.data() + undo_entries_offset + i * undo_entry_size, changes_[i].offset,
              changes_[i].was);
  }
  const std::size_t hash_at = journal.size() - undo_hash_size;
  put_le32(journal.data() + hash_at, fnv1a(journal.data(), hash_at));

  check_stop();
  file_handle f;
  if (!f.open(undo_path_, file_handle::mode::create_new)) {
    fatal_usage(message::cant_create, undo_path_);
  }
  journal_made_ = true;
  if (!f.write(journal.data(), journal.size()) || !f.close()) {
    fatal_usage(message::cant_write, undo_path_);
  }

  writing_ = true;
  for (std::size_t i = 0; i < changes_.size(); ++i) {
    if (i % writes_between_stop_checks == 0) check_stop();
    if (!write_byte_at(db_.file, changes_[i].offset, changes_[i].value)) {
      fatal_usage(message::cant_write, db_.path);
    }
  }
  check_stop();
  // The moment the update is done.
  if (!remove_file(undo_path_)) fatal_usage(message::cant_write, undo_path_);
  done_ = true;
}

}  // namespace logxfer
