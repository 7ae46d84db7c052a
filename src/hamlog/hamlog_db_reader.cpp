// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_db_reader.h"

#include <cstring>

#include "base/ascii.h"
#include "base/le_bytes.h"
#include "console/console.h"
#include "hamlog/hamlog_contact.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_db_update.h"
#include "hamlog/hamlog_template.h"

namespace logxfer {

namespace {

// dBASE marks a deleted record with an asterisk in its deletion flag.
constexpr char deleted_mark = '*';

// The field descriptors name the sixteen fields of the table, in order, as character fields of
// their lengths, and the header's terminator follows them. Other writers may leave more header
// bytes behind the terminator, which the header length then counts.
bool hamlog_layout(const unsigned char* header) {
  for (std::size_t k = 0; k < hamlog_fields.size(); ++k) {
    const unsigned char* d = header + dbase_file_header_size + k * dbase_descriptor_size;
    const char* name = hamlog_fields[k].name;
    const std::size_t length = std::strlen(name);
    for (std::size_t i = 0; i < dbase_name_size; ++i) {
      const char expected = i < length ? name[i] : '\0';
      if (ascii_upper(static_cast<char>(d[i])) != expected) return false;
    }
    if (ascii_upper(static_cast<char>(d[dbase_type_offset])) != dbase_character_type ||
        d[dbase_length_offset] != hamlog_fields[k].length) {
      return false;
    }
  }
  return header[hamlog_header_length - 1] == dbase_header_terminator;
}

}  // namespace

hamlog_db_reader::hamlog_db_reader(const std::string& path) : path_(path) {
  // A FIFO or a device has no header to check, and could be read from for ever; a FIFO's
  // opening alone would wait for a writer.
  if (is_special_file(path)) fatal_usage(message::not_a_hamlog_database, path);
  // What an update killed in the middle left is put back before a record is read.
  mend_interrupted_update(path);
  if (!file_.open(path, file_handle::mode::read)) fatal_usage(message::cant_open, path);
  file_status st;
  if (!file_.status(st)) fatal_usage(message::cant_open, path);
  if (!st.regular) fatal_usage(message::not_a_hamlog_database, path);
  if (!file_.lock_shared(lock_wait_limit_ms())) fatal_usage(message::cant_open, path);
  // The length once the lock is held: an append that has just finished has made it longer.
  if (!file_.status(st)) fatal_usage(message::cant_open, path);
  size_ = st.size;

  unsigned char header[hamlog_header_length];
  const long got = file_.read_fully(header, sizeof header);
  if (got < 0) fatal_usage(message::cant_read, path);
  if (got < static_cast<long>(sizeof header)) fatal_usage(message::not_a_hamlog_database, path);
  count_ = get_le32(header + dbase_count_offset);
  const std::uint16_t header_length = get_le16(header + dbase_header_length_offset);
  const std::uint16_t record_length = get_le16(header + dbase_record_length_offset);
  const std::uint64_t end = std::uint64_t{header_length} + std::uint64_t{count_} * record_length;
  if (record_length != hamlog_record_size || header_length < hamlog_header_length || end > size_ ||
      !hamlog_layout(header)) {
    fatal_usage(message::not_a_hamlog_database, path);
  }
  if (!file_.seek(header_length)) fatal_usage(message::cant_read, path);
  at_ = header_length;
  blocks_ = std::make_unique<block_reader>(file_);
}

bool hamlog_db_reader::next(contact& c) {
  while (taken_ < count_) {
    const long got = blocks_->read(record_.bytes, hamlog_record_size);
    // The header's count was checked against the file's length under the lock: a short read
    // here is a failure of the read, not the end of the records.
    if (got != static_cast<long>(hamlog_record_size)) fatal_usage(message::cant_read, path_);
    ++taken_;
    at_ += hamlog_record_size;
    if (record_.bytes[hamlog_deletion_flag.offset] == deleted_mark) {
      ++deleted_;
      continue;
    }
    contact_of_hamlog(hamlog_field_texts_of(record_), c);
    c.number = taken_;
    return true;
  }
  return false;
}

}  // namespace logxfer
