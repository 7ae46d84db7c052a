// SPDX-License-Identifier: MIT
#include "station_log/log_record_stream.h"

#include "console/console.h"
#include "host/host_process.h"

namespace logxfer {

bool log_record_stream::next(log_record& record) {
  for (;;) {
    const long got = reader_.read(record.bytes, log_record_size);
    if (got < 0) fatal_usage(message::cant_read_input, path_);
    if (got < static_cast<long>(log_record_size)) return false;
    // A stop signal ends the run between two records.
    check_stop();
    ++number_;
    record.bytes[log_record_size] = 0;
    if (record.serial() != 0) return true;
  }
}

}  // namespace logxfer
