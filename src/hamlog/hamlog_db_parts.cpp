// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_db_parts.h"

#include <algorithm>

#include "hamlog/hamlog_db_reader.h"
#include "host/host_process.h"

namespace logxfer {

// Formats the contacts of a database's records on worker threads and gives them back in file
// order. The calling thread alone reads records, filling parts that the threads format; next waits
// for the oldest part, reports its skipped records, then gives its text. Used parts go back to a
// spare list with their buffers and formatter.
hamlog_db_parallel_plan hamlog_db_parallel_plan_here() {
  hamlog_db_parallel_plan plan;
  plan.threads = worker_threads_here();
  return plan;
}

struct hamlog_db_parts::part {
  std::vector<hamlog_record> records;  // the first count of them are the part's
  std::vector<std::uint32_t> numbers;
  std::size_t count = 0;

  // One for each part, so that no two threads share a formatter.
  std::unique_ptr<contact_formatter> formatter;
  contact c;  // each contact in turn
  std::string formatted;
  std::uint64_t contacts = 0;
  // Holds a value of this round only when contacts is above 0; format_part does not reset it.
  std::uint64_t last_number = 0;
  struct skipped_record {
    input_skip skip;
    std::string call, date, time;
  };
  std::vector<skipped_record> skipped;
  std::exception_ptr fault;
  bool done = false;
};

// A part size of 0 is raised to 1: empty parts would never reach the end of the records, and next
// would loop for ever.
hamlog_db_parts::hamlog_db_parts(hamlog_record_loop& records, skip_listener& skips,
                                 contact_reader::formatter_maker make,
                                 const hamlog_db_parallel_plan& plan)
    : records_(records),
      skips_(skips),
      make_formatter_(std::move(make)),
      records_per_part_(std::max<std::size_t>(plan.records_per_part, 1)),
      threads_(plan.threads) {}

// The threads work through bare pointers to the parts, so they stop before the parts are
// destroyed.
hamlog_db_parts::~hamlog_db_parts() { threads_.stop(); }

void hamlog_db_parts::format_part(part& p) {
  p.formatted.clear();
  p.skipped.clear();
  p.contacts = 0;
  p.fault = nullptr;
  try {
    for (std::size_t k = 0; k < p.count; ++k) {
      input_skip skip;
      if (contact_of_db_record(p.records[k], p.numbers[k], p.c, skip)) {
        p.formatter->format(p.c, p.formatted);
        ++p.contacts;
        p.last_number = p.numbers[k];
      } else {
        p.skipped.push_back(
            {skip, std::string(skip.call), std::string(skip.date), std::string(skip.time)});
      }
    }
  } catch (...) {
    // The run's thread meets it where one reader would.
    p.fault = std::current_exception();
  }
}

void hamlog_db_parts::hand_out_parts() {
  // With 4 threads up to 5 parts are pending; with none, one part at a time.
  while (!records_ended_ && pending_.size() < threads_.size() + 1) {
    std::unique_ptr<part> p;
    if (spare_.empty()) {
      p = std::make_unique<part>();
      p->formatter = make_formatter_();
    } else {
      p = std::move(spare_.back());
      spare_.pop_back();
    }
    const std::size_t per_part = records_per_part_;
    p->records.resize(per_part);
    p->numbers.resize(per_part);
    p->count = 0;
    while (p->count < per_part) {
      if (!records_.next(p->records[p->count])) {
        // When the records end exactly at a part's edge, the next part has count 0, and next
        // passes over it.
        records_ended_ = true;
        break;
      }
      p->numbers[p->count++] = records_.number();
    }
    part* const given = p.get();
    if (threads_.size() > 0) {
      threads_.hand([given] { format_part(*given); }, given->done);
    } else {
      // No thread to be had: the part is formatted here.
      format_part(*given);
      given->done = true;
    }
    pending_.push_back(std::move(p));
  }
}

bool hamlog_db_parts::next(formatted_contacts& f) {
  for (;;) {
    // The part given last is reused only now, so its text and formatter stay untouched until the
    // caller asks again.
    if (current_ != nullptr) spare_.push_back(std::move(current_));
    hand_out_parts();
    if (pending_.empty()) return false;
    // Later parts may be done sooner; waiting for the front one keeps the file's order.
    threads_.wait(pending_.front()->done);
    check_stop();
    current_ = std::move(pending_.front());
    pending_.pop_front();
    part& p = *current_;
    if (p.fault) std::rethrow_exception(p.fault);
    // The records that gave no contact, in their order, before the contacts of the part.
    for (part::skipped_record& r : p.skipped) {
      r.skip.call = r.call;
      r.skip.date = r.date;
      r.skip.time = r.time;
      skips_.skipped(r.skip);
    }
    if (p.contacts == 0) continue;
    f = {p.formatted, p.contacts, p.last_number, p.formatter.get()};
    return true;
  }
}

}  // namespace logxfer
