// SPDX-License-Identifier: MIT
// The files around a test: written and read whole, as bytes, without the program's host layer.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace logxfer::testing {

// Writes the file anew, in place.
inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// Writes the file anew after removing the old one: some file systems write a truncated file out
// to disk at its close, which makes loops over thousands of runs slow.
inline void replace_file(const std::filesystem::path& path, std::string_view bytes) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  write_file(path, bytes);
}

// The bytes of a file that must be there.
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a file, or nothing when there is none: for a file that a run may or may not make.
inline std::string read_file_if_there(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored) ? read_file(path) : std::string();
}

inline bool file_exists(const std::filesystem::path& path) { return std::filesystem::exists(path); }

// The names of the files in a folder.
inline std::set<std::string> file_names_in(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

}  // namespace logxfer::testing
