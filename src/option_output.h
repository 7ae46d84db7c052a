// SPDX-License-Identifier: MIT
// Where an option run writes its file: standard output, or a file named with -o that is written
// under a temporary name beside it and renamed into place only when complete, so that no one
// ever finds half a file there.
#pragma once

#include <memory>
#include <string>

#include "host/dos_io.h"

namespace logxfer {

class option_output {
 public:
  // path empty or "-": standard output. A path that names one of the run's own files (under
  // any name) or a directory is refused before anything is written; a device or a FIFO is
  // written straight, as it cannot be replaced. A file is a DOS text stream (LF written as
  // CR LF) unless dos_text is false, for a copy whose bytes must stand as they came; standard
  // output is always one.
  explicit option_output(const std::string& path, bool dos_text = true);
  // A file not committed is removed again: a failed run leaves no output file.
  ~option_output();
  option_output(const option_output&) = delete;
  option_output& operator=(const option_output&) = delete;

  out_stream& stream() { return *stream_; }
  // Ends the run through fatal_usage when a write has failed so far.
  void check() const;
  // Hands every byte to the file and puts the file in its place.
  void commit();

 private:
  std::string path_;       // as given; empty for standard output
  std::string temp_path_;  // the file being written; empty when written straight
  std::unique_ptr<out_stream> file_stream_;
  out_stream* stream_ = nullptr;
  bool committed_ = false;
};

}  // namespace logxfer
