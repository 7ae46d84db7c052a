// SPDX-License-Identifier: MIT
#include "csv/hamlog_csv_input.h"

#include "console/console.h"

namespace logxfer {

// A path of "-" reads standard input; any other path that can't be opened ends the run before a
// reader is made.
hamlog_csv_input::hamlog_csv_input(const std::string& path, skip_listener& skips) {
  if (path == "-") {
    file_ = file_handle::standard(0);
  } else if (!file_.open(path, file_handle::mode::read)) {
    fatal_usage(message::cant_open_input, path);
  }
  // The reader draws its bytes from this source, so the source must exist first.
  source_ = std::make_unique<file_source>(file_);
  reader_ = std::make_unique<hamlog_csv_reader>(*source_, path, skips);
}

}  // namespace logxfer
