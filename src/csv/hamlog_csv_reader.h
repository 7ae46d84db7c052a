// SPDX-License-Identifier: MIT
// A HAMLOG CSV file (the layout in hamlog_csv.h) read as contacts: CR LF, LF or CR line ends,
// fields quoted or not, 14 to 16 columns. A line that cannot be taken (too few or too many
// columns, no call, a date or time that does not exist, a line beyond any HAMLOG line's length, a
// quote the file never closes) is skipped and told to the listener with its line number, never
// more than one line held in memory. J times become UTC, nine hours back. A UTF-8 file (one that
// begins with the byte order mark, or whose first line beyond ASCII is UTF-8) has its lines'
// texts made code page 932, as the contact holds them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "contact/contact.h"
#include "host/byte_source.h"
#include "host/cp932_encoder.h"

namespace logxfer {

// Where a line lies in its file, so that a copy of the file can change one character of it and
// leave every other byte as it stood.
struct csv_line_place {
  std::uint64_t line = 0;   // the number of the line it begins on, counted from 1
  std::uint64_t begin = 0;  // the offset of its first byte
  std::uint64_t end = 0;    // the offset of its line end, or of the file's end
  std::size_t columns = 0;
  bool too_long = false;  // beyond line_max: its QSL column's place is not known
  // The received mark, the QSL column's third character: where its bytes lie (two for a doubled
  // quote, two for a CR LF inside quotes). In a column of fewer characters, length is 0 and at
  // is where the column's text ends (inside its quotes), the place for blanks and the mark.
  std::uint64_t mark_at = 0;
  std::size_t mark_length = 0;
  std::size_t qsl_characters = 0;  // the column's text, quotes taken off
};

enum class csv_skip : std::uint8_t { columns, date, time, too_long, cut_off, no_call };

// The summary's and the report's words for a reason.
const char* csv_skip_text(csv_skip why);

class hamlog_csv_reader final : public contact_reader {
 public:
  // name is the input's, for the error of a failed read.
  hamlog_csv_reader(byte_source& in, std::string name, skip_listener& skips)
      : in_(in), name_(std::move(name)), skips_(skips) {}

  bool next(contact& c) override;
  std::uint64_t bytes_read() const override { return in_.bytes_read(); }
  std::uint64_t bytes_total() const override { return in_.bytes_total(); }
  file_handle* file() override { return nullptr; }
  // The lines read as UTF-8 and the characters code page 932 has none for, when there were any.
  std::string input_note(const std::string& input) const override;

  // The lines read as UTF-8, and the characters in them that code page 932 has none for.
  std::uint64_t utf8_lines() const { return utf8_lines_; }
  std::uint64_t characters_replaced() const { return replaced_; }

  // Reads the next line, contact or not, for its place alone; false at the end of the lines (of
  // the input, or a Ctrl-Z beginning a line).
  bool next_line();
  // The place of the line read last.
  const csv_line_place& place() const { return place_; }

  // The longest line taken: far beyond HAMLOG's own, short enough to keep memory bounded.
  static constexpr std::size_t line_max = 1 << 16;

 private:
  // Reads the next line's fields, and its place where Places; false at the end of the input.
  template <bool Places>
  bool read_line();
  int get();
  void unget();  // the byte got last, read again
  // The offset in the input of the byte after the one got last.
  std::uint64_t offset() const { return buffer_offset_ + at_; }
  void drop_byte_order_mark();
  void take_encoding();
  void skip(csv_skip why, std::string_view seen = {});
  bool map(contact& c);

  byte_source& in_;
  std::string name_;
  skip_listener& skips_;
  char buffer_[1 << 16];
  std::size_t at_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  std::uint64_t buffer_offset_ = 0;  // the input's offset of buffer_[0]
  csv_line_place place_;

  std::uint64_t next_line_ = 1;  // the number of the line the next read begins
  std::uint64_t line_ = 0;       // the number of the line read last
  std::string text_;             // the fields of the line, unquoted, back to back
  struct span {
    std::size_t at;
    std::size_t length;
  };
  std::array<span, 17> fields_{};  // one more than a line may have
  std::size_t field_count_ = 0;
  bool too_long_ = false;
  bool cut_off_ = false;

  // The file's encoding, decided at its first line with text beyond ASCII.
  enum class encoding : std::uint8_t { undecided, cp932, utf8 };
  encoding encoding_ = encoding::undecided;
  bool byte_order_mark_ = false;
  std::unique_ptr<cp932_encoder> encoder_;  // made for the first UTF-8 line
  std::string converted_;                   // a UTF-8 line's fields in code page 932
  std::uint64_t utf8_lines_ = 0;
  std::uint64_t replaced_ = 0;  // characters code page 932 has none for, each a '?'
  std::string mode_;            // the mode column in capitals
};

}  // namespace logxfer
