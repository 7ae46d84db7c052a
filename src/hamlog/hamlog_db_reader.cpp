// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_db_reader.h"

#include <cerrno>

#include "base/blank_text.h"
#include "console/console.h"
#include "hamlog/hamlog_contact.h"

namespace logxfer {

hamlog_db_reader::hamlog_db_reader(const std::string& path, skip_listener& skips,
                                   const hamlog_db_parallel_plan& plan)
    : skips_(skips), plan_(plan) {
  db_ = open_existing_hamlog_db(path, hamlog_db_use::read);
  if (!db_) {
    errno = ENOENT;
    fatal_usage(message::cant_open, path);
  }
  records_ = std::make_unique<hamlog_record_loop>(*db_);
}

bool contact_of_db_record(const hamlog_record& record, std::uint32_t number, contact& c,
                          input_skip& skip) {
  const hamlog_field_texts f = hamlog_field_texts_of(record);
  contact_of_hamlog(f, c);
  c.number = number;
  // A record without a call or a start is no contact: a writer would make a blank record of
  // it (a database of zeroed records, say).
  const std::string_view date = trim_blanks(f.date);
  const std::string_view time = trim_blanks(f.time);
  const bool no_call = c.call.empty();
  if (!no_call && !date.empty() && !time.empty() && c.has_time) return true;
  skip = input_skip{};
  skip.number = number;
  skip.call = trim_blanks(f.calls);
  skip.date = date;
  skip.time = time;
  skip.kind = no_call                        ? skip_kind::no_call
              : date.empty() || time.empty() ? skip_kind::no_date_time
                                             : skip_kind::bad_date_time;
  skip.why = no_call                        ? "no CALLS"
             : date.empty() || time.empty() ? "no DATE or TIME"
                                            : "a DATE, TIME or zone that does not exist";
  return false;
}

hamlog_db_reader::~hamlog_db_reader() = default;

bool hamlog_db_reader::next_formatted(formatted_contacts& f) {
  if (parts_ == nullptr) {
    if (!make_formatter_ || !given_any_ || plan_.threads == 0 ||
        db_->record_count < plan_.least_records) {
      return false;
    }
    parts_ = std::make_unique<hamlog_db_parts>(*records_, skips_, make_formatter_, plan_);
  }
  // The deleted records the loop passed over are told when the parts end, by next().
  return parts_->next(f);
}

void hamlog_db_reader::tell_deleted(std::uint64_t up_to) {
  for (; deleted_told_ < up_to; ++deleted_told_) {
    input_skip s;
    s.kind = skip_kind::deleted;
    s.why = "marked deleted";
    skips_.skipped(s);
  }
}

bool hamlog_db_reader::next(contact& c) {
  for (;;) {
    const bool more = records_->next(record_);
    // The deleted records the loop passed over on its way, each told as one skipped.
    tell_deleted(records_->deleted());
    if (!more) return false;
    input_skip skip;
    if (contact_of_db_record(record_, records_->number(), c, skip)) {
      given_any_ = true;
      return true;
    }
    skips_.skipped(skip);
  }
}

}  // namespace logxfer
