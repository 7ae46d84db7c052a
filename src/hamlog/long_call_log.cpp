// SPDX-License-Identifier: MIT
#include "hamlog/long_call_log.h"

#include <cstring>

#include "console/console.h"
#include "station_log/log_record.h"

namespace logxfer {

namespace {

void open_long_call_log(long_call_log& log) {
  log.path = long_call_log_path();
  if (!log.stream.file().open(log.path, file_handle::mode::append)) {
    fatal_usage(message::cant_open, log.path);
  }
}

// One write of the batch. When it fails, nothing taken in behind the batch's first line may
// reach its file: some of those records' lines may not be in the log.
bool write_batch(long_call_log& log) {
  if (log.stream.flush()) return true;
  if (log.lines_behind != nullptr) log.lines_behind->keep_only(log.covered);
  return false;
}

}  // namespace

std::string long_call_log_path() {
  std::string path;
  return tmp_dir_path("TMP", path) += long_call_log_name;
}

long_call_log::~long_call_log() {
  if (stream.file().is_open()) write_batch(*this);
}

void log_long_call(long_call_log& log, const char* call_text) {
  const std::size_t length = std::strlen(call_text);
  // A text of six characters or fewer has no separator either: it is logged too.
  if (has_call_separator({call_text, length})) return;
  if (!log.stream.file().is_open()) open_long_call_log(log);
  // A line never parts between two writes.
  if (!log.stream.holds(length + 1)) flush_long_call_log(log);
  if (log.stream.buffered() == 0 && log.lines_behind != nullptr) {
    log.covered = log.lines_behind->buffered();
  }
  log.stream.write(call_text, length);
  log.stream.write("\n", 1);
}

void flush_long_call_log(long_call_log& log) {
  if (log.stream.buffered() == 0) return;
  if (!write_batch(log)) fatal_usage(message::cant_write, log.path);
}

void close_long_call_log(long_call_log& log) {
  if (!log.stream.file().is_open()) return;
  flush_long_call_log(log);
  if (!log.stream.close()) fatal_usage(message::file_close_error, log.path);
}

}  // namespace logxfer
