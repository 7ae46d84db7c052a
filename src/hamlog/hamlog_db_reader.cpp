// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_db_reader.h"

#include <cerrno>

#include "base/blank_text.h"
#include "console/console.h"
#include "hamlog/hamlog_contact.h"

namespace logxfer {

hamlog_db_reader::hamlog_db_reader(const std::string& path, hamlog_skip_listener& skips)
    : skips_(skips) {
  db_ = open_existing_hamlog_db(path, hamlog_db_use::read);
  if (!db_) {
    errno = ENOENT;
    fatal_usage(message::cant_open, path);
  }
  records_ = std::make_unique<hamlog_record_loop>(*db_);
}

bool hamlog_db_reader::next(contact& c) {
  while (records_->next(record_)) {
    const hamlog_field_texts f = hamlog_field_texts_of(record_);
    contact_of_hamlog(f, c);
    c.number = records_->number();
    // A record without a call or a start is no contact: a writer would make a blank record of
    // it (a database of zeroed records, say).
    const std::string_view date = trim_blanks(f.date);
    const std::string_view time = trim_blanks(f.time);
    const bool no_call = c.call.empty();
    if (no_call || date.empty() || time.empty() || !c.has_time) {
      const hamlog_skip why = no_call                        ? hamlog_skip::no_call
                              : date.empty() || time.empty() ? hamlog_skip::no_date_time
                                                             : hamlog_skip::bad_date_time;
      skips_.skipped(c.number, trim_blanks(f.calls), date, time, why);
      continue;
    }
    return true;
  }
  return false;
}

}  // namespace logxfer
