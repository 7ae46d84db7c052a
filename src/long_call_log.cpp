#include "long_call_log.h"

#include <string>

#include "console.h"
#include "dos_io.h"

namespace logxfer {

namespace {

bool fits_calls_field(const char* call_text) {
  // The seventh character of a text shorter than seven is its terminator: logged too.
  for (int i = 0; i < 6; ++i) {
    if (call_text[i] == '\0') return false;
  }
  return call_text[6] == ' ' || call_text[6] == '/';
}

}  // namespace

void log_long_call(const char* call_text) {
  if (fits_calls_field(call_text)) return;

  // The path as TMP names it now, in one string for the run: once the string has held it,
  // logging a call sign takes no memory.
  static std::string path;
  tmp_dir_path("TMP", path) += long_call_log_name;
  out_stream log(true);
  if (!log.file().open(path, file_handle::mode::append)) fatal_usage(message::cant_open, path);
  log.print("%s\n", call_text);
  if (!log.flush()) fatal_usage(message::cant_write, path);
  if (!log.close()) fatal_usage(message::file_close_error, path);
}

}  // namespace logxfer
