// SPDX-License-Identifier: MIT
// The library watched from inside a test: a standard stream caught in a file, the fault seam
// rigged for a scope, and the fatal error that a call ends with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "console/console.h"
#include "files.h"
#include "host/dos_io.h"
#include "temp_dir.h"

namespace logxfer::testing {

// Sends one of the standard streams (fd 1 or 2) to a file for the life of this object.
class stream_capture {
 public:
  stream_capture(out_stream& stream, int fd, std::string path)
      : stream_(stream), fd_(fd), path_(std::move(path)) {
    file_handle f;
    if (!f.open(path_, file_handle::mode::write_truncate)) throw std::runtime_error("capture");
    stream_.flush();
    stream_.attach(std::move(f));
  }
  ~stream_capture() { restore(); }
  stream_capture(const stream_capture&) = delete;
  stream_capture& operator=(const stream_capture&) = delete;

  // Everything written so far, the capture going on.
  std::string so_far() {
    if (!restored_) stream_.flush();
    return read_file(path_);
  }

  // Everything written so far; the capture ends here.
  std::string text() {
    restore();
    return read_file(path_);
  }

 private:
  void restore() {
    if (restored_) return;
    restored_ = true;
    // attach drops what the stream holds: it goes to the file first.
    stream_.flush();
    stream_.attach(file_handle::standard(fd_));
  }

  out_stream& stream_;
  int fd_;
  std::string path_;
  bool restored_ = false;
};

// The error stream, in the file error_stream of the folder.
class error_stream_capture : public stream_capture {
 public:
  explicit error_stream_capture(const temp_dir& dir)
      : stream_capture(std_err(), 2, dir / "error_stream") {}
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

// The DOS wording of the message a fatal error carries, the bytes the usage text shows before
// the name; "<no message>" for a fatal_error that nothing threw.
inline std::string dos_message(const fatal_error& e) {
  return e.message != nullptr ? e.message->dos : "<no message>";
}

// The fatal error that f ends with, or nothing when f returns: for a call that may complete, as
// a step of a fault loop whose fault the call did not meet.
inline std::optional<fatal_error> fatal_error_if_any(const std::function<void()>& f) {
  try {
    f();
  } catch (const fatal_error& e) {
    return e;
  }
  return std::nullopt;
}

// The fatal error that f ends with; a test fails when f returns.
inline fatal_error fatal_error_of(const std::function<void()>& f) {
  if (std::optional<fatal_error> e = fatal_error_if_any(f)) return *e;
  ADD_FAILURE() << "expected a fatal error";
  return {nullptr, "<returned>", 0, {}};
}

}  // namespace logxfer::testing
