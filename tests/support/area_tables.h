// SPDX-License-Identifier: MIT
// Area tables in the unit tests: a table file loaded by its loader with the error stream caught,
// the entries a table holds as texts, and the lines of a text form.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "area/area_table.h"
#include "console/console.h"
#include "error_capture.h"
#include "files.h"
#include "temp_dir.h"

namespace logxfer::testing {

// Entries 0 to n - 1 of a table as texts.
inline std::vector<std::string> entries_of(const area_table& table, std::int16_t n) {
  std::vector<std::string> out;
  out.reserve(n > 0 ? static_cast<std::size_t>(n) : 0);
  for (std::int16_t i = 0; i < n; ++i) out.emplace_back(table.text(i));
  return out;
}

// Lines joined with LF, each line ended.
inline std::string lines_text(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// count entries in code order, "100000NAME", "100001NAME", ...
inline std::vector<std::string> numbered_entries(int count) {
  std::vector<std::string> entries;
  char text[16];
  for (int i = 0; i < count; ++i) {
    std::snprintf(text, sizeof text, "%06dNAME", 100000 + i);
    entries.emplace_back(text);
  }
  return entries;
}

// What loading a table file gave: the loader's result, the entries, and what the error stream
// showed meanwhile.
struct loaded_table {
  area_load_result result;
  std::vector<std::string> entries;
  std::string error_stream;
};

// Writes the bytes as the file name in a fresh folder and loads it with the loader of the form
// that the name picks (the dBASE form for .DBF and .DAT), without ordering it.
inline loaded_table load_table_file(const std::string& name, const std::string& bytes) {
  temp_dir dir;
  write_file(dir / name, bytes);
  area_table table;
  EXPECT_TRUE(table.obtain_storage());
  error_stream_capture err(dir);
  const area_load_result r = names_dbase_form(name)
                                 ? load_area_dbase(table, dir / name, console_progress())
                                 : load_area_text(table, dir / name, console_progress());
  EXPECT_EQ(r.count, table.count());
  return {r, entries_of(table, r.count), err.text()};
}

}  // namespace logxfer::testing
