#include "hamlog/long_call_log.h"

#include <cstring>

#include "console/console.h"

namespace logxfer {

namespace {

bool fits_calls_field(const char* call_text) {
  // The seventh character of a text shorter than seven is its terminator: logged too.
  for (int i = 0; i < 6; ++i) {
    if (call_text[i] == '\0') return false;
  }
  return call_text[6] == ' ' || call_text[6] == '/';
}

void open_long_call_log(long_call_log& log) {
  log.path = long_call_log_path();
  if (!log.stream.file().open(log.path, file_handle::mode::append)) {
    fatal_usage(message::cant_open, log.path);
  }
}

}  // namespace

std::string long_call_log_path() {
  std::string path;
  return tmp_dir_path("TMP", path) += long_call_log_name;
}

void log_long_call(long_call_log& log, const char* call_text) {
  if (fits_calls_field(call_text)) return;
  if (!log.stream.file().is_open()) open_long_call_log(log);
  log.stream.write(call_text, std::strlen(call_text));
  log.stream.write("\n", 1);
  // One write of the whole line: nothing of it waits in the program.
  if (!log.stream.flush()) fatal_usage(message::cant_write, log.path);
}

void close_long_call_log(long_call_log& log) {
  if (!log.stream.file().is_open()) return;
  if (!log.stream.close()) fatal_usage(message::file_close_error, log.path);
}

}  // namespace logxfer
