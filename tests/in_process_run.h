// Runs the converter inside the test process, as main() does, with standard output and the error
// stream captured in files, so that a test can rig the fault seam around one whole run and run
// thousands of conversions without starting a process for each.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "console.h"
#include "dos_io.h"
#include "expected_texts.h"
#include "run.h"

namespace logxfer::testing {

// The bytes of a file; empty when it cannot be read.
inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Writes a file anew. The old one is removed first rather than truncated: some file systems
// write a truncated file out to disk at its close, which makes loops over thousands of runs
// slow.
inline void spill(const std::string& path, const std::string& bytes) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A fresh directory, removed with everything in it at the end of the test.
class scratch_dir {
 public:
  scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "logxfer-run-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~scratch_dir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

struct in_process_result {
  int status = -1;
  std::string out;    // standard output, as it reached its file
  std::string err;    // the error stream, as it reached its file
  long ops_seen = 0;  // file operations the run made, the streams' writes included
};

// Captures the standard streams in two files of a directory for each run, and gives them back
// to the process's own streams when it goes.
class in_process_runner {
 public:
  explicit in_process_runner(const std::string& capture_dir)
      : out_path_(capture_dir + "/captured.out"), err_path_(capture_dir + "/captured.err") {}
  ~in_process_runner() {
    io_faults() = {};
    std_out().attach(file_handle::standard(1));
    std_err().attach(file_handle::standard(2));
  }
  in_process_runner(const in_process_runner&) = delete;
  in_process_runner& operator=(const in_process_runner&) = delete;

  // One whole run with the fault plan in force from its first operation on.
  in_process_result run(const std::vector<std::string>& args, io_fault_plan plan = {}) {
    io_faults() = {};
    capture(std_out(), out_path_);
    capture(std_err(), err_path_);
    plan.ops_seen = 0;
    io_faults() = plan;
    in_process_result r;
    r.status = logxfer::run(args);
    r.ops_seen = io_faults().ops_seen;
    io_faults() = {};
    // Closes the capture files; the run has written out everything it holds.
    std_out().attach(file_handle::standard(1));
    std_err().attach(file_handle::standard(2));
    r.out = slurp(out_path_);
    r.err = slurp(err_path_);
    return r;
  }

 private:
  static void capture(out_stream& stream, const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // see spill()
    file_handle f;
    if (!f.open(path, file_handle::mode::write_truncate)) {
      throw std::runtime_error("cannot capture into " + path);
    }
    stream.attach(std::move(f));
  }

  std::string out_path_;
  std::string err_path_;
};

}  // namespace logxfer::testing
