// SPDX-License-Identifier: MIT
// The records of a long HAMLOG database put in a writer's form on reader threads: the run's own
// thread reads the records in parts of a few hundred, a reader thread maps each part's records
// to contacts and formats them, and the parts are given back in the order of the file, the
// records that gave no contact told before each part's contacts. The records marked deleted are
// told by the reader, as its loop over the records counts them.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "contact/contact.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_record.h"
#include "host/worker_threads.h"

namespace logxfer {

// How a database is read beside the run's thread.
struct hamlog_db_parallel_plan {
  unsigned threads = 0;                // reader threads; 0: none
  std::size_t records_per_part = 256;  // the records of a part
  std::uint64_t least_records = 8192;  // a database of fewer is read on the run's thread alone
};

// This machine's plan: as many threads as the reading of ADI files takes.
hamlog_db_parallel_plan hamlog_db_parallel_plan_here();

class hamlog_db_parts {
 public:
  // Reads on from where records stands, formatting with formatters that make makes.
  hamlog_db_parts(hamlog_record_loop& records, skip_listener& skips,
                  contact_reader::formatter_maker make, const hamlog_db_parallel_plan& plan);
  ~hamlog_db_parts();
  hamlog_db_parts(const hamlog_db_parts&) = delete;
  hamlog_db_parts& operator=(const hamlog_db_parts&) = delete;

  // The next part's contacts, formatted, into f, its records skipped told first; false at the
  // end of the records. f's bytes stand until the next call.
  bool next(formatted_contacts& f);

  struct part;

 private:
  void hand_out_parts();
  static void format_part(part& p);

  hamlog_record_loop& records_;
  skip_listener& skips_;
  contact_reader::formatter_maker make_formatter_;
  std::size_t records_per_part_;
  bool records_ended_ = false;
  std::deque<std::unique_ptr<part>> pending_;
  std::vector<std::unique_ptr<part>> spare_;
  std::unique_ptr<part> current_;
  worker_threads threads_;
};

}  // namespace logxfer
