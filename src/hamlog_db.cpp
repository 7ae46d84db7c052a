#include "hamlog_db.h"

#include <algorithm>
#include <cstddef>

#include "console.h"
#include "hamlog_template.h"
#include "le_bytes.h"

namespace logxfer {

namespace {

[[noreturn]] void write_error() { fatal_usage("File write err", ""); }

// Reads the first bytes of the header: how many the file held, up to all of them, or -1 when a
// read failed.
long read_header_prefix(file_handle& f, unsigned char (&prefix)[dbase_header_prefix_size]) {
  std::size_t got = 0;
  while (got < sizeof prefix) {
    long n = f.read(prefix + got, sizeof prefix - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

// Takes the counts from the header and returns the offset behind the last counted record. A
// file whose header does not describe 135-byte records lying inside the file is refused: records
// appended to it would damage a file that is not a HAMLOG database, or a truncated one.
std::uint64_t read_header(file_handle& f, hamlog_db& db, const std::string& path) {
  unsigned char prefix[dbase_header_prefix_size];
  const long got = read_header_prefix(f, prefix);
  if (got < 0) fatal_usage("Can't open ", path);
  if (got < static_cast<long>(sizeof prefix)) fatal_usage("Not a HAMLOG database ", path);
  db.record_count = get_le32(prefix + dbase_count_offset);
  db.header_length = get_le16(prefix + dbase_header_length_offset);
  db.record_length = get_le16(prefix + dbase_record_length_offset);

  std::uint64_t file_size = 0;
  if (!f.size(file_size)) fatal_usage("Can't open ", path);
  // 16-bit length plus 32-bit count times 135 stays far below 2^64.
  const std::uint64_t end = std::uint64_t{db.header_length} +
                            std::uint64_t{db.record_count} * std::uint64_t{db.record_length};
  if (db.record_length != hamlog_record_size || db.header_length < hamlog_header_length ||
      end > file_size) {
    fatal_usage("Not a HAMLOG database ", path);
  }
  return end;
}

// Writes bytes at a place in the header. What the stream still holds goes out first, at the
// place it was written for.
void write_at(hamlog_db& db, std::uint64_t offset, const unsigned char* bytes, std::size_t n) {
  if (!db.stream.flush() || !db.stream.file().seek(offset)) write_error();
  db.stream.write(reinterpret_cast<const char*>(bytes), n);
}

}  // namespace

void create_hamlog_db(const std::string& path) {
  show_status_line(status::create, path);
  file_handle f;
  // Only a new file is written. A file that is already there but could not be opened for update
  // (read-only, say, or made by another program in between) may be someone's database: writing
  // the template over it would drop its records from the count and overwrite the first of them.
  if (!f.open(path, file_handle::mode::create_new)) fatal_usage("Can't create ", path);
  const bool written = f.write(hamlog_template.data(), hamlog_template.size());
  const bool closed = f.close();
  if (!written || !closed) {
    // A later run would take an incomplete file for a database. Whether or not the removal
    // succeeds, the run ends with the same report.
    remove_file(path);
    fatal_usage("Can't create ", path);
  }
}

std::unique_ptr<hamlog_db> open_hamlog_db(const std::string& path) {
  file_handle f;
  if (!f.open(path, file_handle::mode::update)) {
    create_hamlog_db(path);
    if (!f.open(path, file_handle::mode::update)) fatal_usage("Can't open ", path);
  }
  auto db = std::make_unique<hamlog_db>();
  const std::uint64_t end = read_header(f, *db, path);
  // The first new record goes behind the counted ones, over the old end-of-file mark.
  if (!f.seek(end)) write_error();
  db->stream.attach(std::move(f));
  show_status_line(status::append, path);
  return db;
}

void append_hamlog_record(hamlog_db& db, const hamlog_record& record) {
  ++db.appended_count;
  show_progress(db.appended_count);
  // Records may reach the file whenever the stream's buffer fills; a failure that shows up then
  // is this record's failure.
  db.stream.write(record.bytes, hamlog_record_size);
  if (!db.stream.ok()) write_error();
}

void finish_hamlog_db(hamlog_db& db) {
  const char mark = static_cast<char>(dbase_end_of_file);
  db.stream.write(&mark, 1);
  // The records and the mark are in the file before the header changes: until then the header
  // still gives the old count and date.
  if (!db.stream.flush()) write_error();
  // The date (bytes 1-3) and the count (bytes 4-7) go out in one write, so that a failure
  // leaves both old: a new date over the old count would call a failed run an update.
  static_assert(dbase_count_offset == dbase_date_offset + 3);
  db.record_count += db.appended_count;
  unsigned char update[7];
  const std::array<unsigned char, 3> date = dbase_date_stamp();
  std::copy(date.begin(), date.end(), update);
  put_le32(update + 3, db.record_count);
  write_at(db, dbase_date_offset, update, sizeof update);
  if (!db.stream.flush()) write_error();
  end_progress_line();
}

void close_hamlog_db(hamlog_db& db) {
  if (!db.stream.close()) write_error();
}

std::array<unsigned char, 3> dbase_date_stamp(const calendar_date& date) {
  return {static_cast<unsigned char>(date.year % 100), static_cast<unsigned char>(date.month),
          static_cast<unsigned char>(date.day)};
}

std::array<unsigned char, 3> dbase_date_stamp() { return dbase_date_stamp(local_date()); }

}  // namespace logxfer
