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
#include "hamlog/hamlog_db_parts.h"
#include "hamlog/hamlog_record.h"
#include "host/dos_io.h"

namespace logxfer {

// One record into a contact, numbered; false, with the skip told of it, for a record without a
// call or a start. The skip's texts are views of the record.
bool contact_of_db_record(const hamlog_record& record, std::uint32_t number, contact& c,
                          input_skip& skip);

class hamlog_db_reader final : public contact_reader {
 public:
  // Opens and locks the database, waiting for a run that appends to it, and checks its header
  // as every run does. Fails with "Can't open " (no file, no lock in time) or "Not a HAMLOG
  // database ".
  // A long database's contacts that a writer formats are formatted on the threads the plan gives.
  hamlog_db_reader(const std::string& path, skip_listener& skips,
                   const hamlog_db_parallel_plan& plan = hamlog_db_parallel_plan_here());
  ~hamlog_db_reader() override;

  bool next(contact& c) override;
  void format_beside(formatter_maker make) override { make_formatter_ = std::move(make); }
  bool next_formatted(formatted_contacts& f) override;
  std::uint64_t bytes_read() const override { return records_->bytes_read(); }
  std::uint64_t bytes_total() const override { return db_->found.size; }

  file_handle* file() override { return &db_->file; }
  // The count the header gives, deleted records included.
  std::uint32_t record_count() const { return db_->record_count; }

 private:
  std::unique_ptr<hamlog_db> db_;
  // Each deleted record the loop passed over told as one skipped, up to that count.
  void tell_deleted(std::uint64_t up_to);

  std::unique_ptr<hamlog_record_loop> records_;
  skip_listener& skips_;
  hamlog_db_parallel_plan plan_;
  std::uint64_t deleted_told_ = 0;  // the deleted records told to skips so far
  hamlog_record record_;
  bool given_any_ = false;  // a contact given by next(), as the first one always is
  formatter_maker make_formatter_;
  std::unique_ptr<hamlog_db_parts> parts_;
};

}  // namespace logxfer
