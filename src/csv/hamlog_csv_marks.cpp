// SPDX-License-Identifier: MIT
#include "csv/hamlog_csv_marks.h"

#include <string>

#include "csv/hamlog_csv.h"
#include "dbase/dbase_header.h"

namespace logxfer {

namespace {

// The received mark's place in the QSL column: route, sent mark, received mark.
constexpr std::size_t received_mark_at = csv_qsl_width - 1;

// The QSL column's raw bytes, as they stood between their commas, with the mark set.
std::string marked_column(std::string_view raw, char mark) {
  if (raw.empty() || raw.front() != '"') {
    std::string value(raw);
    if (value.size() <= received_mark_at) value.resize(received_mark_at + 1, ' ');
    value[received_mark_at] = mark;
    return value;
  }
  // A quoted column: its text without the quotes, the mark set, quoted again.
  std::string value;
  bool in_quotes = true;
  for (std::size_t i = 1; i < raw.size(); ++i) {
    if (in_quotes && raw[i] == '"') {
      if (i + 1 < raw.size() && raw[i + 1] == '"') {
        value += '"';
        ++i;
      } else {
        in_quotes = false;
      }
      continue;
    }
    value += raw[i];
  }
  if (value.size() <= received_mark_at) value.resize(received_mark_at + 1, ' ');
  value[received_mark_at] = mark;
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

}  // namespace

bool copy_csv_with_marks(file_handle& in, out_stream& out,
                         const std::vector<csv_line_mark>& marks) {
  block_reader bytes(in);
  std::size_t next_mark = 0;
  std::uint64_t line = 1;     // the line of the byte being read
  std::uint64_t contact = 1;  // the line the contact being read began on
  std::size_t field = 0;
  bool field_start = true;
  bool in_quotes = false;
  bool just_closed = false;  // the byte before closed a quoted part: a quote now is a doubled one
  bool ended = false;        // a Ctrl-Z began a line: the rest is copied as it stands
  bool after_cr = false;     // the byte before was a CR: without a LF after it, a line end
  std::string column;        // the QSL column of a line to mark, held back until its end
  const auto marking = [&] {
    return next_mark < marks.size() && marks[next_mark].line == contact && field == csv_column::qsl;
  };
  const auto put_column = [&](bool before_line_end) {
    // A CR before the line end belongs to the line end.
    std::string_view raw = column;
    const bool cr = before_line_end && !raw.empty() && raw.back() == '\r';
    if (cr) raw.remove_suffix(1);
    out.write(marked_column(raw, marks[next_mark].mark));
    if (cr) out.write("\r", 1);
    column.clear();
  };
  const auto end_line = [&] {
    ++line;
    if (next_mark < marks.size() && marks[next_mark].line == contact) ++next_mark;
    contact = line;
    field = 0;
    field_start = true;
  };
  // A CR alone ends a line as CR LF and LF do, outside quotes a contact's too.
  const auto end_at_cr = [&] {
    if (in_quotes) {
      ++line;
      return;
    }
    if (marking()) put_column(true);
    end_line();
  };

  char buffer[1 << 14];
  for (;;) {
    const long got = bytes.read(buffer, sizeof buffer);
    if (got < 0) return false;
    if (got == 0) break;
    for (long k = 0; k < got; ++k) {
      const char c = buffer[k];
      if (ended) {
        out.write(&c, 1);
        continue;
      }
      if (after_cr && c != '\n') end_at_cr();
      after_cr = c == '\r';
      if (field == 0 && field_start && !in_quotes &&
          static_cast<unsigned char>(c) == dbase_end_of_file) {
        ended = true;
        out.write(&c, 1);
        continue;
      }
      const bool held = marking();
      if (in_quotes) {
        // A doubled quote is seen as the quoted part closed and at once opened again.
        if (c == '"') {
          in_quotes = false;
          just_closed = true;
        }
        if (c == '\n') ++line;
        if (held) {
          column += c;
        } else {
          out.write(&c, 1);
        }
        field_start = false;
        continue;
      }
      const bool reopens = just_closed;
      just_closed = false;
      if (c == ',' || c == '\n') {
        if (held) put_column(c == '\n');
        out.write(&c, 1);
        if (c == '\n') {
          end_line();
        } else {
          ++field;
          field_start = true;
        }
        continue;
      }
      // Quotes open a field only at its start; elsewhere a quote is a character of its text.
      if (c == '"' && (field_start || reopens)) in_quotes = true;
      field_start = false;
      if (held) {
        column += c;
      } else {
        out.write(&c, 1);
      }
    }
  }
  if (!ended && after_cr) end_at_cr();
  // The last line of a file without a line end.
  if (!ended && marking()) put_column(false);
  return true;
}

}  // namespace logxfer
