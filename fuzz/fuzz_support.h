// SPDX-License-Identifier: MIT
// Shared by the fuzz targets: invariant checks that end the process the way a crash does (so
// that libFuzzer keeps the input), a scratch directory of the process's own, the standard
// streams sent to /dev/null, and the checks that every loaded area table must pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "area/area_table.h"
#include "area_tables.h"
#include "files.h"

namespace logxfer::fuzzing {

// The tests' own helpers: the whole file written and read, entries_of.
using testing::entries_of;
using testing::file_exists;
using testing::read_file;
using testing::write_file;

[[noreturn]] void violated(const char* condition, const char* file, int line);

// Checks an invariant in every build, NDEBUG or not.
#define FUZZ_CHECK(condition) \
  ((condition) ? (void)0 : ::logxfer::fuzzing::violated(#condition, __FILE__, __LINE__))

// A directory of this process's own, made at the first call and removed at exit.
const std::string& scratch_dir();
std::string scratch_path(const std::string& name);

// The fuzzer's input as the bytes of a file.
inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}
void remove_if_present(const std::string& path);

// Sends standard output and the error stream to /dev/null for the rest of the process: the
// targets print listing lines, status lines and progress counters by the thousand.
void quiet_standard_streams();

// One area table for the whole process, its storage taken at the first call.
area_table& shared_table(int which);

// What load_area_table promises of the table it returns: n is within the limit and the table's
// count, every entry is at most 34 characters, the entries are in code order, and find_area
// finds every code the table holds, and find_area_text the same entry.
void check_loaded_table(const area_table& table, std::int16_t n);

// True when the two lists hold the same texts, each as often, in any order.
bool same_entries(std::vector<std::string> a, std::vector<std::string> b);

}  // namespace logxfer::fuzzing
