// Runs the built logxfer binary in a fresh temporary directory and captures what it leaves:
// standard output, the error stream, the exit status and the files.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "expected_texts.h"

namespace logxfer::testing {

struct run_options {
  // Environment changes: a value sets the variable, nullopt removes it.
  std::map<std::string, std::optional<std::string>> env;
  // Where standard output or the error stream go instead of a pipe, e.g. "/dev/full".
  std::string stdout_path;
  std::string stderr_path;
  // Where standard input comes from instead of /dev/null: a file, or, when stdin_pipe is set,
  // a pipe that these bytes are written into.
  std::string stdin_path;
  std::optional<std::string> stdin_pipe;
  // A file size limit in bytes (SIGXFSZ ignored, so writes past it fail); 0 for none.
  long file_size_limit = 0;
  // Run as an unprivileged user (nobody) when the tests run as root, so that permission bits
  // take effect; the directory must then be open to that user.
  bool unprivileged = false;
};

struct run_result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// A temporary directory removed with everything in it at the end of the test.
class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// The binary under test is the native build unless LOGXFER_E2E_BINARY names another, such as a
// cross-built logxfer.exe; LOGXFER_E2E_RUNNER, when set, is the program that runs it (wine64).
// True when that binary is a Windows program, which follows the DOS rules where they differ.
bool windows_target();

// Runs logxfer with these arguments in the directory dir.
run_result run_logxfer(const std::string& dir, const std::vector<std::string>& args,
                       const run_options& options = {});

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
bool file_exists(const std::string& path);

}  // namespace logxfer::testing
