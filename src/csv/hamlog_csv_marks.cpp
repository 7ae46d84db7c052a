// SPDX-License-Identifier: MIT
#include "csv/hamlog_csv_marks.h"

#include <algorithm>
#include <memory>

#include "console/console.h"
#include "csv/hamlog_csv.h"
#include "csv/hamlog_csv_reader.h"
#include "host/byte_source.h"

namespace logxfer {

namespace {

// One mark put into the copy: length bytes at the offset at replaced by blanks and the mark.
struct mark_edit {
  std::uint64_t at;
  std::size_t length;
  std::size_t blanks;
  char mark;
};

// The lines are read for their places alone: what the reader would skip is no concern here.
struct no_listener final : skip_listener {
  void skipped(const input_skip&) override {}
};

// Where each mark goes, found by the CSV reader reading the file's lines.
std::vector<mark_edit> mark_edits(file_handle& in, const std::string& name,
                                  const std::vector<csv_line_mark>& marks) {
  std::vector<mark_edit> edits;
  file_source source(in);
  no_listener none;
  const auto reader = std::make_unique<hamlog_csv_reader>(source, name, none);
  std::size_t next = 0;
  while (next < marks.size() && reader->next_line()) {
    const csv_line_place& p = reader->place();
    while (next < marks.size() && marks[next].line < p.line) ++next;
    if (next == marks.size() || marks[next].line != p.line || p.columns <= csv_column::qsl ||
        p.too_long) {
      continue;
    }
    // A column too short for the mark has blanks put before it, where the column's text ends.
    const std::size_t blanks =
        p.mark_length == 0 ? csv_qsl_width - 1 - std::min(p.qsl_characters, csv_qsl_width - 1) : 0;
    edits.push_back({p.mark_at, p.mark_length, blanks, marks[next].mark});
  }
  return edits;
}

void put_edit(out_stream& out, const mark_edit& e) {
  for (std::size_t i = 0; i < e.blanks; ++i) out.write(" ", 1);
  out.write(&e.mark, 1);
}

}  // namespace

void copy_csv_with_marks(file_handle& in, const std::string& name, out_stream& out,
                         const std::vector<csv_line_mark>& marks) {
  const std::vector<mark_edit> edits = mark_edits(in, name, marks);
  if (!in.seek(0)) fatal_usage(message::cant_read_input, name);
  block_reader bytes(in);
  std::size_t next = 0;
  std::uint64_t at = 0;          // the offset of buffer[0]
  std::uint64_t skip_until = 0;  // the bytes a mark replaced end here
  char buffer[1 << 14];
  for (;;) {
    const long got = bytes.read(buffer, sizeof buffer);
    if (got < 0) fatal_usage(message::cant_read_input, name);
    if (got == 0) break;
    const std::uint64_t end = at + static_cast<std::uint64_t>(got);
    std::uint64_t pos = at;
    while (pos < end) {
      if (pos < skip_until) {
        pos = std::min(skip_until, end);
        continue;
      }
      const std::uint64_t upto = next < edits.size() ? std::min(edits[next].at, end) : end;
      out.write(buffer + (pos - at), static_cast<std::size_t>(upto - pos));
      pos = upto;
      if (next < edits.size() && edits[next].at == pos && pos < end) {
        put_edit(out, edits[next]);
        skip_until = pos + edits[next].length;
        ++next;
      }
    }
    at = end;
  }
  // A short QSL column at the very end of a file without a final line end.
  for (; next < edits.size(); ++next) put_edit(out, edits[next]);
}

}  // namespace logxfer
