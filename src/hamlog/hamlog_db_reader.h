// SPDX-License-Identifier: MIT
// The HAMLOG database as an input: every record its header counts, in file order, as contacts;
// a record marked deleted is passed over and counted, a record without a call, a date or a
// time is skipped and told to a listener. A file that is not a HAMLOG database is refused
// before anything is read from its records, and the database stays locked while it is read, so
// that a run appending to it is never read half-way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "contact/contact.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_record.h"
#include "host/dos_io.h"

namespace logxfer {

class hamlog_db_reader final : public contact_reader {
 public:
  // Opens and locks the database, waiting for a run that appends to it, and checks its header
  // as every run does. Fails with "Can't open " (no file, no lock in time) or "Not a HAMLOG
  // database ".
  hamlog_db_reader(const std::string& path, skip_listener& skips);

  bool next(contact& c) override;
  std::uint64_t bytes_read() const override { return records_->bytes_read(); }
  std::uint64_t bytes_total() const override { return db_->found.size; }

  file_handle* file() override { return &db_->file; }
  // The count the header gives, deleted records included.
  std::uint32_t record_count() const { return db_->record_count; }

 private:
  std::unique_ptr<hamlog_db> db_;
  std::unique_ptr<hamlog_record_loop> records_;
  skip_listener& skips_;
  std::uint64_t deleted_told_ = 0;  // the deleted records told to skips so far
  hamlog_record record_;
};

}  // namespace logxfer
