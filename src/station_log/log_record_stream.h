// SPDX-License-Identifier: MIT
// The record loop's source: the station log read from its start to its end in large blocks,
// handed out one non-empty 64-byte record at a time. Every run that reads a station log, with
// an option or without, reads it through here.
#pragma once

#include <cstdint>
#include <string>

#include "host/dos_io.h"
#include "station_log/log_record.h"

namespace logxfer {

class log_record_stream {
 public:
  // The log is open in file; path is the name a failing read reports.
  log_record_stream(file_handle& file, std::string path) : reader_(file), path_(std::move(path)) {}

  // The next record whose serial is not 0 into record (its zero byte behind it set); false at
  // the end of the log, where a trailing piece shorter than a record is no record. A failing
  // read ends the run through fatal_usage.
  bool next(log_record& record);

  // The place of the last record handed out, counted from 1, empty records included.
  std::uint64_t number() const { return number_; }
  std::uint64_t bytes_read() const { return number_ * log_record_size; }

 private:
  block_reader reader_;
  std::string path_;
  std::uint64_t number_ = 0;
};

}  // namespace logxfer
