// SPDX-License-Identifier: MIT
// The text form of the area table: a DOS text file, one entry per line, the area code and then
// the area name. Lines are read at most 127 characters at a time, as the old runtime did, so
// the rest of a longer line comes in as a line of its own; of each line the first 34
// characters make the entry.
#include <cstring>

#include "area/area_table.h"
#include "console/console.h"
#include "host/dos_io.h"

namespace logxfer {

namespace {

// Room for 127 characters of a line and the terminating zero byte.
constexpr int line_buffer_size = 128;

// The entry of one line as read: cut after its 34th character, then without the line feed
// that ends it, if it still does.
std::size_t entry_length(const char* line) {
  std::size_t length = 0;
  while (length < area_text_max && line[length] != '\0') ++length;
  if (length > 0 && line[length - 1] == '\n') --length;
  return length;
}

}  // namespace

area_load_result load_area_text(area_table& table, const std::string& path, progress_sink& shown) {
  file_handle file;
  if (!file.open(path, file_handle::mode::read)) fatal_usage(message::cant_open, path);
  dos_text_reader reader(file);

  std::int16_t i = 0;
  bool unordered = false;
  char line[line_buffer_size];
  for (;;) {
    shown.progress(i);
    if (!reader.read_line(line, line_buffer_size)) {
      // The end of the file ends the table; a failed read would cut it short unseen.
      if (reader.failed()) fatal_usage(message::cant_read, path);
      break;
    }
    table.set_text(i, line, entry_length(line));
    if (i > 0 && compare_area_codes(table.text(i), table.text(i - 1)) < 0) unordered = true;
    ++i;
    if (i == area_places) fatal_usage(message::too_many_data, "");
  }
  table.set_count(i);
  shown.end_progress_line();
  file.close();
  return {i, !unordered};
}

}  // namespace logxfer
