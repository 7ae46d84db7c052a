#include "long_call_log.h"

#include <cstdlib>
#include <string_view>

#include "console.h"
#include "dos_io.h"

namespace logxfer {

std::string tmp_dir_path(const char* name) { return dir_prefix_from_env(name); }

namespace {

bool fits_calls_field(const char* call_text) {
  // The seventh character of a text shorter than seven is its terminator: logged too.
  for (int i = 0; i < 6; ++i) {
    if (call_text[i] == '\0') return false;
  }
  return call_text[6] == ' ' || call_text[6] == '/';
}

// The log's path as TMP names it now. It is made again only when TMP differs from what it was
// at the call sign before, so that a call sign is logged without taking memory.
const std::string& long_call_log_path() {
  static std::string tmp_seen;
  static std::string path;
  static bool made = false;
  const char* value = std::getenv("TMP");
  const std::string_view now = value != nullptr ? value : "";
  if (!made || now != tmp_seen) {
    tmp_seen.assign(now);
    path = tmp_dir_path("TMP") + long_call_log_name;
    made = true;
  }
  return path;
}

}  // namespace

void log_long_call(const char* call_text) {
  if (fits_calls_field(call_text)) return;

  const std::string& path = long_call_log_path();
  out_stream log(true);
  if (!log.file().open(path, file_handle::mode::append)) fatal_usage("Can't open ", path);
  log.print("%s\n", call_text);
  if (!log.flush()) fatal_usage("Can't write ", path);
  if (!log.close()) fatal_usage("File close error ", path);
}

}  // namespace logxfer
