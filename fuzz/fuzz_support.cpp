// SPDX-License-Identifier: MIT
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "console/console.h"
#include "host/dos_io.h"
#include "temp_dir.h"

namespace logxfer::fuzzing {

// Keeps what the fuzz targets share for a whole process, and the checks they make. The scratch
// directory, the stream redirection and the tables are function-local statics, set up on first use
// and kept from one input to the next. A check that fails ends in violated, which prints the
// condition and aborts.
void violated(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "invariant violated at %s:%d: %s\n", file, line, condition);
  std::abort();
}

const std::string& scratch_dir() {
  // Removed when the process ends, as its static objects go.
  static const testing::temp_dir dir;
  return dir.path();
}

std::string scratch_path(const std::string& name) { return scratch_dir() + "/" + name; }

// The error_code overload does not throw, so a file that is already absent is no error.
void remove_if_present(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

void quiet_standard_streams() {
  // The lambda runs only while done is initialised, so later calls change nothing.
  static const bool done = [] {
    for (out_stream* s : {&std_out(), &std_err()}) {
      file_handle null_device;
      FUZZ_CHECK(null_device.open("/dev/null", file_handle::mode::write_truncate));
      s->flush();
      s->attach(std::move(null_device));
    }
    return true;
  }();
  (void)done;
}

area_table& shared_table(int which) {
  static std::unique_ptr<area_table> tables[2];
  FUZZ_CHECK(which == 0 || which == 1);
  if (!tables[which]) {
    tables[which] = std::make_unique<area_table>();
    FUZZ_CHECK(tables[which]->obtain_storage());
  }
  return *tables[which];
}

void check_loaded_table(const area_table& table, std::int16_t n) {
  FUZZ_CHECK(n >= 0 && n <= area_entries_max);
  FUZZ_CHECK(table.count() == n);
  for (std::int16_t i = 0; i < n; ++i) {
    FUZZ_CHECK(std::strlen(table.text(i)) <= area_text_max);
    // Equal neighbours pass, since a code may occur twice.
    if (i > 0) FUZZ_CHECK(compare_area_codes(table.text(i - 1), table.text(i)) <= 0);
  }
  for (std::int16_t i = 0; i < n; ++i) {
    // The extra zero byte ends the key even when the code fills its whole width.
    char key[area_code_length + 1] = {};
    std::memcpy(key, table.text(i), strnlen(table.text(i), area_code_length));
    const std::int16_t found = find_area(table, key);
    FUZZ_CHECK(found >= 0 && found < n);
    // Among duplicates found may differ from i, so codes are compared, not indexes.
    FUZZ_CHECK(compare_area_codes(table.text(found), key) == 0);
    FUZZ_CHECK(find_area_text(table, key) == table.text(found));
  }
}

// Sorts its own copies; A, A, B and A, B, B differ.
bool same_entries(std::vector<std::string> a, std::vector<std::string> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

}  // namespace logxfer::fuzzing
