// Helpers for the area table tests: a temporary directory for table files, a capture of the
// error stream, a rigged fault seam, and the texts the loaders show.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "area_table.h"
#include "console.h"
#include "dos_io.h"
#include "expected_texts.h"

namespace logxfer::area_testing {

using testing::dos;

// A fresh directory, removed with its contents at the end of the test.
class temp_dir {
 public:
  temp_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "area_test_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~temp_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines joined with LF, each line ended.
inline std::string lines_text(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// What the loaders and the rewrite show, as it arrives in the error stream.
inline std::string progress(int n) { return testing::counters(n, n); }
inline std::string progress_run(int first, int last) { return testing::counters(first, last); }
inline std::string status_text(const char* format, const std::string& path) {
  char text[1024];
  std::snprintf(text, sizeof text, format, path.c_str());
  return dos(text);
}
inline const std::string end_of_counter = "\r\n\r\n";

// Sends the error stream to a file for the life of this object.
class error_stream_capture {
 public:
  explicit error_stream_capture(const temp_dir& dir) : path_(dir / "error_stream") {
    file_handle f;
    if (!f.open(path_, file_handle::mode::write_truncate)) throw std::runtime_error("capture");
    std_err().flush();
    std_err().attach(std::move(f));
  }
  ~error_stream_capture() { restore(); }
  error_stream_capture(const error_stream_capture&) = delete;
  error_stream_capture& operator=(const error_stream_capture&) = delete;

  // Everything written so far; the capture ends here.
  std::string text() {
    restore();
    return read_file(path_);
  }

 private:
  void restore() {
    if (restored_) return;
    restored_ = true;
    std_err().flush();
    std_err().attach(file_handle::standard(2));
  }

  std::string path_;
  bool restored_ = false;
};

// Rigs the fault seam so that file operation fail_at, counted from now, fails; undone at the
// end of the scope.
class rigged_fault {
 public:
  explicit rigged_fault(long fail_at, bool onward = false) {
    io_faults().ops_seen = 0;
    io_faults().fail_onward = onward;
    io_faults().fail_at = fail_at;
  }
  ~rigged_fault() { io_faults() = io_fault_plan{}; }
  rigged_fault(const rigged_fault&) = delete;
  rigged_fault& operator=(const rigged_fault&) = delete;
};

// The fatal error that f ends with; a test fails when f returns.
inline fatal_error fatal_error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const fatal_error& e) {
    return e;
  }
  ADD_FAILURE() << "expected a fatal error";
  return {"<returned>", "<returned>"};
}

// Entries 0 to n - 1 of a table as texts.
inline std::vector<std::string> entries_of(const area_table& table, std::int16_t n) {
  std::vector<std::string> out;
  for (std::int16_t i = 0; i < n; ++i) out.emplace_back(table.text(i));
  return out;
}

}  // namespace logxfer::area_testing
