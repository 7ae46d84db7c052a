// SPDX-License-Identifier: MIT
// The HAMLOG database as an input: every record its header counts, in file order, as contacts;
// a record marked deleted is passed over and counted. A file that is not a HAMLOG database is
// refused before anything is read from its records, and the database stays locked while it is
// read, so that a run appending to it is never read half-way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "contact/contact.h"
#include "hamlog/hamlog_record.h"
#include "host/dos_io.h"

namespace logxfer {

class hamlog_db_reader final : public contact_reader {
 public:
  // Opens and locks the database, waiting for a run that appends to it, and checks its header:
  // the sixteen fields of the HAMLOG layout, 135-byte records, and every counted record inside
  // the file. Fails with "Can't open " (no file, no lock in time) or "Not a HAMLOG database ".
  explicit hamlog_db_reader(const std::string& path);

  bool next(contact& c) override;
  std::uint64_t bytes_read() const override { return at_; }
  std::uint64_t bytes_total() const override { return size_; }

  // The records marked deleted that were passed over so far.
  std::uint64_t deleted() const { return deleted_; }
  // The open file, for the run's checks of which file is which.
  file_handle& file() { return file_; }
  // The count the header gives, deleted records included.
  std::uint32_t record_count() const { return count_; }

 private:
  std::string path_;
  file_handle file_;
  std::unique_ptr<block_reader> blocks_;
  std::uint32_t count_ = 0;
  std::uint32_t taken_ = 0;  // records read so far, deleted ones included
  std::uint64_t deleted_ = 0;
  std::uint64_t at_ = 0;
  std::uint64_t size_ = 0;
  hamlog_record record_;
};

}  // namespace logxfer
