// SPDX-License-Identifier: MIT
// --append: the contacts of any input appended to a HAMLOG database through the road the runs
// without options take (the lock and its wait, a failed run leaving the database as it found
// it, LOGXFER.ERR for long call signs), with the duplicates skipped, a dry run that writes
// nothing, and a report of every contact skipped or changed.
#pragma once

#include <string>

#include "console/run_progress.h"
#include "contact/contact.h"
#include "front_door.h"
#include "host/dos_io.h"

namespace logxfer {

// The input as the append takes it: its contacts, with the file they come from (to refuse a
// database that is the input itself) and what the reading changed in each.
struct append_input {
  contact_reader* reader = nullptr;
  run_progress* progress = nullptr;  // the progress line of a long run, when there is one
  // The error for an input that gives no contact: it holds nothing of its form (else empty).
  std::string no_form_error;
};

class append_run final : public skip_listener {
 public:
  explicit append_run(const option_run& o);
  ~append_run();
  append_run(const append_run&) = delete;
  append_run& operator=(const append_run&) = delete;

  // Opens the report and the database, then takes every contact of the input; at the end
  // the database is finished (not in a dry run) and the summary line shown.
  void run(const append_input& in);

  // An input record or line that gave no contact: a line of the report; the records are
  // counted in the summary by their reason.
  void skipped(const input_skip& skip) override;

  struct state;

 private:
  std::unique_ptr<state> state_;
};

}  // namespace logxfer
