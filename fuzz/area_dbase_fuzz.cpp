// SPDX-License-Identifier: MIT
// Fuzz target: the dBASE form of the area table, as a whole file.
//
// The input is written to a file and loaded twice: by load_area_dbase as it stands, and by
// load_area_table, which also sorts an unordered table and always writes the new area text file
// for the dBASE form.
//
// Invariants: the entries are those of a plain model of the form (three header numbers, records
// of the header's record length from the header length on, deleted ones left out, entries of
// at most 34 characters up to a zero byte); a count of 8,000 or more is the one fatal error;
// the order flag is the model's; load_area_table gives the same entries in code order and
// find_area finds every code; the new area text file reads back as the sorted table whenever
// its entries can be lines of a text file (no LF, no Ctrl-Z in them).
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "area/area_table.h"
#include "base/le_bytes.h"
#include "console/console.h"
#include "fuzz_support.h"

namespace {

using namespace logxfer;
using namespace logxfer::fuzzing;

struct model_table {
  bool refused = false;  // the header counts 8,000 records or more
  std::vector<std::string> entries;
  bool ordered = true;
};

model_table model_of(const std::uint8_t* data, std::size_t size) {
  model_table m;
  if (size < 12) return m;
  const std::uint32_t count = get_le32(data + 4);
  const std::size_t header_length = get_le16(data + 8);
  const std::size_t record_length = get_le16(data + 10);
  if (count >= 8000) {
    m.refused = true;
    return m;
  }
  std::size_t at = header_length;
  for (std::uint32_t r = 0; r < count && record_length > 0; ++r) {
    if (at >= size || size - at < record_length) break;
    const std::uint8_t* record = data + at;
    at += record_length;
    if (record[0] == '*') continue;
    std::string_view text(reinterpret_cast<const char*>(record) + 1,
                          std::min<std::size_t>(area_text_max, record_length - 1));
    m.entries.emplace_back(text.substr(0, text.find('\0')));
  }
  for (std::size_t i = 1; i < m.entries.size(); ++i) {
    if (compare_area_codes(m.entries[i].c_str(), m.entries[i - 1].c_str()) < 0) m.ordered = false;
  }
  return m;
}

bool fit_text_lines(const std::vector<std::string>& entries) {
  return std::none_of(entries.begin(), entries.end(), [](const std::string& e) {
    return e.find_first_of("\n\x1a") != std::string::npos;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quiet_standard_streams();
  const std::string path = scratch_path("ALLJA.DBF");
  const std::string new_path = scratch_path("NEW_ALLJA.TXT");
  write_file(path, bytes_of(data, size));
  remove_if_present(new_path);
  const model_table model = model_of(data, size);

  area_table& raw = shared_table(0);
  area_load_result result{};
  try {
    memory_progress shown;
    result = load_area_dbase(raw, path, shown);
  } catch (const fatal_error& e) {
    FUZZ_CHECK(e.message == &message::too_many_data && e.name.empty());
    FUZZ_CHECK(model.refused);
    return 0;
  }
  FUZZ_CHECK(!model.refused);
  const std::int16_t n = result.count;
  FUZZ_CHECK(entries_of(raw, n) == model.entries);
  FUZZ_CHECK(result.ordered == model.ordered);
  FUZZ_CHECK(raw.count() == n);

  area_table& table = shared_table(1);
  memory_progress shown_by_table;
  const std::int16_t loaded = load_area_table(table, path, new_path, shown_by_table);
  FUZZ_CHECK(loaded == n);
  check_loaded_table(table, loaded);
  FUZZ_CHECK(same_entries(entries_of(table, loaded), model.entries));

  FUZZ_CHECK(file_exists(new_path));
  if (fit_text_lines(model.entries)) {
    memory_progress shown_again;
    const std::int16_t reread = load_area_text(raw, new_path, shown_again).count;
    FUZZ_CHECK(reread == loaded);
    FUZZ_CHECK(entries_of(raw, reread) == entries_of(table, loaded));
  }
  return 0;
}
