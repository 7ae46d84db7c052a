#include "fuzz_support.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "console.h"
#include "dos_io.h"

namespace logxfer::fuzzing {

void violated(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "invariant violated at %s:%d: %s\n", file, line, condition);
  std::abort();
}

namespace {

void remove_scratch_dir() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_dir(), ignored);
}

}  // namespace

const std::string& scratch_dir() {
  static const std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "logxfer-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
    return pattern;
  }();
  static const bool cleanup_registered = std::atexit(remove_scratch_dir) == 0;
  (void)cleanup_registered;
  return dir;
}

std::string scratch_path(const std::string& name) { return scratch_dir() + "/" + name; }

void write_file(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  out.close();
  FUZZ_CHECK(out.good());
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  FUZZ_CHECK(in.good());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool file_exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void remove_if_present(const std::string& path) { ::unlink(path.c_str()); }

void quiet_standard_streams() {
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

std::vector<std::string> entries_of(const area_table& table, std::int16_t n) {
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(n));
  for (std::int16_t i = 0; i < n; ++i) out.emplace_back(table.text(i));
  return out;
}

void check_loaded_table(const area_table& table, std::int16_t n) {
  FUZZ_CHECK(n >= 0 && n <= area_entries_max);
  FUZZ_CHECK(table.count() == n);
  for (std::int16_t i = 0; i < n; ++i) {
    FUZZ_CHECK(std::strlen(table.text(i)) <= area_text_max);
    if (i > 0) FUZZ_CHECK(compare_area_codes(table.text(i - 1), table.text(i)) <= 0);
  }
  for (std::int16_t i = 0; i < n; ++i) {
    char key[area_code_length + 1] = {};
    std::memcpy(key, table.text(i), strnlen(table.text(i), area_code_length));
    const std::int16_t found = find_area(table, key);
    FUZZ_CHECK(found >= 0 && found < n);
    FUZZ_CHECK(compare_area_codes(table.text(found), key) == 0);
    FUZZ_CHECK(find_area_text(table, key) == table.text(found));
  }
}

bool same_entries(std::vector<std::string> a, std::vector<std::string> b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

}  // namespace logxfer::fuzzing
