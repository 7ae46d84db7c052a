// SPDX-License-Identifier: MIT
#include "input_sniff.h"

#include <memory>

#include "base/ascii.h"
#include "base/le_bytes.h"
#include "csv/hamlog_csv_reader.h"
#include "dbase/dbase_header.h"
#include "host/byte_source.h"
#include "host/dos_io.h"

namespace logxfer {

namespace {

bool contains_case_insensitive(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && ascii_upper(text[i + k]) == ascii_upper(word[k])) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// ADI: an end of header or an end of record, in any case.
bool shows_adi(std::string_view head) {
  return contains_case_insensitive(head, "<EOH>") || contains_case_insensitive(head, "<EOR>");
}

// ADX: an XML declaration (after a byte order mark and blanks, if any), then the ADX element.
bool shows_adx(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  while (!head.empty() && (head[0] == ' ' || head[0] == '\t' || head[0] == '\r' || head[0] == '\n'))
    head.remove_prefix(1);
  return head.starts_with("<?xml") && contains_case_insensitive(head, "<ADX");
}

// A dBASE III header that describes itself: version 3 (with or without memo), a real date, field
// descriptors up to the terminator whose lengths and the deletion flag make the record length,
// and a header length that leaves room for them.
bool shows_dbase(std::string_view head) {
  if (head.size() < dbase_file_header_size + dbase_descriptor_size + 1) return false;
  const auto byte = [&head](std::size_t i) { return static_cast<unsigned char>(head[i]); };
  if ((byte(dbase_version_offset) & 0x07) != dbase3_version) return false;
  const unsigned month = byte(dbase_date_offset + 1), day = byte(dbase_date_offset + 2);
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  const std::size_t header_length = get_le16(head.data() + dbase_header_length_offset);
  const std::size_t record_length = get_le16(head.data() + dbase_record_length_offset);
  std::size_t fields_length = 1;  // the deletion flag
  std::size_t at = dbase_file_header_size;
  for (; at < head.size() && byte(at) != dbase_header_terminator; at += dbase_descriptor_size) {
    if (at + dbase_descriptor_size > head.size() || byte(at) == 0) return false;
    fields_length += byte(at + dbase_length_offset);
  }
  return at < head.size() && at > dbase_file_header_size && header_length > at &&
         fields_length == record_length;
}

// The lines of a HAMLOG CSV file that are contacts, or would be but for a missing call.
struct csv_lines final : skip_listener {
  bool found = false;
  void skipped(const input_skip& skip) override { found |= skip.kind == skip_kind::no_call; }
};

// HAMLOG CSV: a line of 14 to 16 comma-separated fields with a date and a time in the second and
// third. A head cut in the middle of a line is looked at up to its last whole line.
bool shows_csv(std::string_view head) {
  if (head.size() == input_head_size) {
    // A line ends at LF or at a CR alone, as the reader takes them.
    const std::size_t last = head.find_last_of("\r\n");
    head = last == head.npos ? std::string_view() : head.substr(0, last + 1);
  }
  memory_source bytes(head);
  csv_lines lines;
  const auto reader = std::make_unique<hamlog_csv_reader>(bytes, "", lines);
  contact c;
  while (!lines.found && reader->next(c)) lines.found = true;
  return lines.found;
}

}  // namespace

std::string input_head(const std::string& path) {
  file_handle file;
  file_status st;
  // A FIFO or a device is not opened at all: its bytes would be taken from the run's reader.
  if (is_special_file(path) || !file.open(path, file_handle::mode::read) || !file.status(st) ||
      !st.regular) {
    return {};
  }
  std::string head(input_head_size, '\0');
  std::size_t filled = 0;
  while (filled < head.size()) {
    const long got = file.read(head.data() + filled, head.size() - filled);
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  head.resize(filled);
  return head;
}

bool head_is_whole(const std::string& head) { return head.size() < input_head_size; }

std::optional<input_form> form_shown_by(std::string_view head) {
  if (shows_dbase(head)) return input_form::dbf;
  if (shows_adx(head)) return input_form::adx;
  if (shows_adi(head)) return input_form::adi;
  if (shows_csv(head)) return input_form::csv;
  return std::nullopt;
}

bool head_shows(input_form form, std::string_view head) {
  switch (form) {
    case input_form::adi:
      return shows_adi(head);
    case input_form::adx:
      return shows_adx(head);
    case input_form::csv:
      return shows_csv(head);
    case input_form::dbf:
      return shows_dbase(head);
    case input_form::station_log:
      break;
  }
  return true;
}

const char* shown_form_name(input_form form) {
  switch (form) {
    case input_form::adi:
      return "an ADIF file";
    case input_form::adx:
      return "an ADX file";
    case input_form::csv:
      return "a HAMLOG CSV file";
    case input_form::dbf:
      return "a dBASE file";
    case input_form::station_log:
      break;
  }
  return "a station log";
}

}  // namespace logxfer
