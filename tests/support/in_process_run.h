// SPDX-License-Identifier: MIT
// Runs the converter inside the test process, as main() does, with standard output and the error
// stream captured in files, so that a test can rig the fault seam around one whole run and run
// thousands of conversions without starting a process for each.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/console.h"
#include "console_texts.h"
#include "files.h"
#include "host/dos_io.h"
#include "run.h"
#include "temp_dir.h"

namespace logxfer::testing {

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
    // The run's files stay protected in the host layer until a run starts; a later test of this
    // process that makes a file where one of them was (the same inode, once the folder is gone)
    // must be able to write it.
    clear_overwrite_protection();
    // Closes the capture files; the run has written out everything it holds.
    std_out().attach(file_handle::standard(1));
    std_err().attach(file_handle::standard(2));
    r.out = read_file_if_there(out_path_);
    r.err = read_file_if_there(err_path_);
    return r;
  }

 private:
  static void capture(out_stream& stream, const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);  // see replace_file()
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
