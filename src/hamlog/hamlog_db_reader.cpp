// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_db_reader.h"

#include <cerrno>

#include "base/blank_text.h"
#include "console/console.h"
#include "hamlog/hamlog_contact.h"

namespace logxfer {

hamlog_db_reader::hamlog_db_reader(const std::string& path, skip_listener& skips) : skips_(skips) {
  db_ = open_existing_hamlog_db(path, hamlog_db_use::read);
  if (!db_) {
    errno = ENOENT;
    fatal_usage(message::cant_open, path);
  }
  records_ = std::make_unique<hamlog_record_loop>(*db_);
}

bool hamlog_db_reader::next(contact& c) {
  for (;;) {
    const bool more = records_->next(record_);
    // The deleted records the loop passed over on its way, each told as one skipped.
    for (; deleted_told_ < records_->deleted(); ++deleted_told_) {
      input_skip s;
      s.kind = skip_kind::deleted;
      s.why = "marked deleted";
      skips_.skipped(s);
    }
    if (!more) return false;
    const hamlog_field_texts f = hamlog_field_texts_of(record_);
    contact_of_hamlog(f, c);
    c.number = records_->number();
    // A record without a call or a start is no contact: a writer would make a blank record of
    // it (a database of zeroed records, say).
    const std::string_view date = trim_blanks(f.date);
    const std::string_view time = trim_blanks(f.time);
    const bool no_call = c.call.empty();
    if (no_call || date.empty() || time.empty() || !c.has_time) {
      input_skip s;
      s.number = c.number;
      s.call = trim_blanks(f.calls);
      s.date = date;
      s.time = time;
      s.kind = no_call                        ? skip_kind::no_call
               : date.empty() || time.empty() ? skip_kind::no_date_time
                                              : skip_kind::bad_date_time;
      s.why = no_call                        ? "no CALLS"
              : date.empty() || time.empty() ? "no DATE or TIME"
                                             : "a DATE, TIME or zone that does not exist";
      skips_.skipped(s);
      continue;
    }
    return true;
  }
}

}  // namespace logxfer
