// SPDX-License-Identifier: MIT
// The new area text file: the table written out in table order, one entry per line, in the
// text form that the text loader reads back.
#include "area/area_table.h"
#include "console/console.h"
#include "host/dos_io.h"

namespace logxfer {

namespace {

// A cut table would load later without a word and leave QTH fields blank, so a file this run
// made goes again. A path that named something before (a file, a link, a device) stays as the
// failed write left it: removing it could take away what the user owns. Whether or not the
// removal succeeds, the run ends with the same report.
[[noreturn]] void write_error(out_stream& out, bool created, const std::string& new_text_path) {
  out.close();
  if (created) remove_file(new_text_path);
  fatal_usage(message::file_write_err, new_text_path);
}

}  // namespace

void write_area_text(const area_table& table, const std::string& new_text_path,
                     progress_sink& shown) {
  shown.status_line(status::write, new_text_path);
  out_stream out(true);
  if (!out.file().open(new_text_path, file_handle::mode::write_truncate)) {
    fatal_usage(message::cant_open, new_text_path);
  }
  const bool created = out.file().created();
  for (std::int16_t i = 0; i < table.count(); ++i) {
    shown.progress(i + 1);
    out.print("%s\n", table.text(i));
    // The stream is buffered: a failed write shows here once its buffer was handed on, and at
    // the latest when the file is closed.
    if (!out.ok()) write_error(out, created, new_text_path);
  }
  shown.end_progress_line();
  if (!out.close()) write_error(out, created, new_text_path);
}

}  // namespace logxfer
