// SPDX-License-Identifier: MIT
// Fuzz target: the text form of the area table, as a whole file.
//
// The input is written to a file and loaded twice: by load_area_text as it stands, and by
// load_area_table, which also sorts an unordered table and writes the new area text file.
//
// Invariants: the entries are those of a plain model of the text form (DOS text translation,
// lines of at most 127 characters, entries cut after 34 characters); an 8,000th entry is the one
// fatal error; the order flag is the model's; load_area_table gives the same entries in code
// order, find_area finds every code, and the new area text file is written exactly when the
// table was out of order and reads back as the sorted table. The loader shows its progress
// counter through the sink it is given, once before each line it reads.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "area/area_table.h"
#include "console/console.h"
#include "console_texts.h"
#include "fuzz_support.h"

namespace {

using namespace logxfer;
using namespace logxfer::fuzzing;

// The file's characters after the DOS text translation: the first Ctrl-Z ends the file, and
// CR LF becomes LF.
std::string dos_text(std::string_view raw) {
  raw = raw.substr(0, raw.find('\x1a'));
  std::string out;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    out += raw[i];
  }
  return out;
}

struct model_table {
  std::vector<std::string> entries;
  bool ordered = true;
};

// The entries the text form gives: each piece of at most 127 characters up to and including a
// LF makes one, up to its first zero byte, cut after 34 characters, without a LF that ends it.
model_table model_of(std::string_view raw) {
  const std::string text = dos_text(raw);
  model_table m;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = 0;
    while (length < 127 && at + length < text.size()) {
      if (text[at + length++] == '\n') break;
    }
    std::string_view piece = std::string_view(text).substr(at, length);
    at += length;
    piece = piece.substr(0, piece.find('\0'));
    piece = piece.substr(0, area_text_max);
    if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
    m.entries.emplace_back(piece);
  }
  for (std::size_t i = 1; i < m.entries.size(); ++i) {
    if (compare_area_codes(m.entries[i].c_str(), m.entries[i - 1].c_str()) < 0) m.ordered = false;
  }
  return m;
}

// What the text loader shows for n entries: the count loaded so far before each read, from 0
// to n, then the end of the counter line.
std::string counters_before_each_read(std::int16_t n) {
  return logxfer::testing::counters(0, n) + progress_line_end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quiet_standard_streams();
  const std::string path = scratch_path("ALLJA.TXT");
  const std::string new_path = scratch_path("NEW_ALLJA.TXT");
  write_file(path, bytes_of(data, size));
  remove_if_present(new_path);
  const model_table model = model_of(std::string_view(reinterpret_cast<const char*>(data), size));

  area_table& raw = shared_table(0);
  area_load_result result{};
  memory_progress shown;
  try {
    result = load_area_text(raw, path, shown);
  } catch (const fatal_error& e) {
    FUZZ_CHECK(e.message == &message::too_many_data && e.name.empty());
    FUZZ_CHECK(model.entries.size() >= static_cast<std::size_t>(area_places));
    return 0;
  }
  const std::int16_t n = result.count;
  FUZZ_CHECK(entries_of(raw, n) == model.entries);
  FUZZ_CHECK(result.ordered == model.ordered);
  FUZZ_CHECK(raw.count() == n);
  FUZZ_CHECK(shown.text() == counters_before_each_read(n));

  area_table& table = shared_table(1);
  memory_progress shown_by_table;
  const std::int16_t loaded = load_area_table(table, path, new_path, shown_by_table);
  FUZZ_CHECK(loaded == n);
  check_loaded_table(table, loaded);
  FUZZ_CHECK(same_entries(entries_of(table, loaded), model.entries));

  FUZZ_CHECK(file_exists(new_path) == !model.ordered);
  if (file_exists(new_path)) {
    memory_progress shown_again;
    const std::int16_t reread = load_area_text(raw, new_path, shown_again).count;
    FUZZ_CHECK(reread == loaded);
    FUZZ_CHECK(entries_of(raw, reread) == entries_of(table, loaded));
  }
  return 0;
}
