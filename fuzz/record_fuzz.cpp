// SPDX-License-Identifier: MIT
// Fuzz target: one 64-byte station log record through decoding, the listing line and the HAMLOG
// record image and text line, against an area table made of the rest of the input, all in
// memory.
//
// Input: the record (bytes 0-63; a shorter input is filled up with zero bytes), then area table
// entries, one per LF-ended piece, which are sorted as the loader sorts an unordered table.
//
// Invariants: the decoded texts have their fixed lengths; the listing line is the printf line of
// its texts; the image is 135 characters with no zero byte, a blank deletion flag, the record's
// area code in CODE and, in QTH, the name of an entry with that code exactly when the table
// holds one; the text line is the image without its deletion flag.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "area/area_table.h"
#include "fuzz_support.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_record.h"
#include "station_log/log_record.h"

namespace {

using namespace logxfer;
using fuzzing::check_loaded_table;

// The image fields the checks look at.
constexpr hamlog_place code_place = hamlog_field_place("CODE");
constexpr hamlog_place qth_place = hamlog_field_place("QTH");

// At most this many entries, so that one input stays quick to run.
constexpr std::int16_t max_entries = 200;

std::int16_t fill_table(area_table& table, std::string_view rest) {
  std::int16_t n = 0;
  while (!rest.empty() && n < max_entries) {
    const std::size_t lf = rest.find('\n');
    const std::string_view piece = rest.substr(0, lf);
    table.set_text(n++, piece.data(), piece.size());
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
  }
  table.set_count(n);
  sort_area_table(table);
  return n;
}

void check_listing_line(const log_texts& t, const log_record& record) {
  char line[listing_line_max];
  const std::size_t n = format_listing_line(t, record, line);
  char model[listing_line_max + 1];
  const int m =
      std::snprintf(model, sizeof model, "%s%s%s%s%s%s\n", t.serial_text, t.call_text, t.date_text,
                    t.time_text, t.freq_text, record.text(log_field::mode_letter));
  FUZZ_CHECK(m >= 0 && static_cast<std::size_t>(m) == n);
  FUZZ_CHECK(std::string_view(line, n) == std::string_view(model, n));
}

void check_text_line(const hamlog_record& image) {
  FUZZ_CHECK(hamlog_line(image) == std::string_view(image.bytes + 1, hamlog_record_size - 1));
}

void check_texts(const log_texts& t) {
  FUZZ_CHECK(std::strlen(t.serial_text) >= 5 && std::strlen(t.serial_text) <= 6);
  FUZZ_CHECK(std::strlen(t.call_text) <= 10);
  FUZZ_CHECK(std::strlen(t.date_text) == 6);
  FUZZ_CHECK(std::strlen(t.time_text) >= 4 && std::strlen(t.time_text) <= 5);
  FUZZ_CHECK(std::string_view(t.zone_text) == "J" || std::string_view(t.zone_text) == "U");
  FUZZ_CHECK(std::strlen(t.freq_text) == 4);
}

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

void check_image(const hamlog_record& image, const log_record& record, const area_table& table,
                 std::int16_t n) {
  static_assert(sizeof image.bytes == hamlog_record_size);
  FUZZ_CHECK(std::memchr(image.bytes, '\0', sizeof image.bytes) == nullptr);
  FUZZ_CHECK(image.bytes[0] == ' ');

  const char* code_field = record.text(log_field::area_code);
  const std::string key(code_field, strnlen(code_field, log_field::area_code.width));
  FUZZ_CHECK(std::string_view(image.bytes + code_place.offset, code_place.length) ==
             padded(key, code_place.length));

  // A plain search of every entry tells whether the table holds the code.
  bool held = false;
  for (std::int16_t i = 0; i < n; ++i)
    held = held || compare_area_codes(table.text(i), key.c_str()) == 0;
  const std::string_view qth(image.bytes + qth_place.offset, qth_place.length);
  if (!held) {
    FUZZ_CHECK(qth == std::string(qth_place.length, ' '));
    return;
  }
  bool matches_an_entry = false;
  for (std::int16_t i = 0; i < n; ++i) {
    const std::string_view entry = table.text(i);
    if (compare_area_codes(entry.data(), key.c_str()) != 0) continue;
    const std::string_view name = entry.size() > 6 ? entry.substr(6) : std::string_view();
    matches_an_entry = matches_an_entry || qth == padded(name, qth_place.length);
  }
  FUZZ_CHECK(matches_an_entry);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  log_record record;
  std::memcpy(record.bytes, data, std::min(size, log_record_size));
  record.bytes[log_record_size] = 0;

  area_table& table = fuzzing::shared_table(0);
  const std::string_view rest =
      size > log_record_size
          ? std::string_view(reinterpret_cast<const char*>(data) + log_record_size,
                             size - log_record_size)
          : std::string_view();
  const std::int16_t n = fill_table(table, rest);
  check_loaded_table(table, n);

  const log_texts texts = decode_log_record(record);
  check_texts(texts);
  check_listing_line(texts, record);
  const hamlog_record image = build_hamlog_record(record, texts, table);
  check_image(image, record, table, n);
  check_text_line(image);
  return 0;
}
