// SPDX-License-Identifier: MIT
// A stream of bytes for the readers of the option runs: an open file read in large blocks, or
// bytes already in memory (a test, a fuzz target). The readers pull from it piece by piece, so
// that no input is ever held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/dos_io.h"

namespace logxfer {

class byte_source {
 public:
  virtual ~byte_source() = default;
  // Up to n bytes into out: the count delivered, 0 at the end of the input, -1 when a read of
  // it failed.
  virtual long read(char* out, std::size_t n) = 0;
  // Bytes delivered so far, and the input's size (0 when unknown, as for standard input).
  virtual std::uint64_t bytes_read() const = 0;
  virtual std::uint64_t bytes_total() const = 0;
};

// An open file (or standard input), read with the system's reads as they come.
class file_source final : public byte_source {
 public:
  explicit file_source(file_handle& file);
  long read(char* out, std::size_t n) override;
  std::uint64_t bytes_read() const override { return read_; }
  std::uint64_t bytes_total() const override { return total_; }

 private:
  file_handle& file_;
  std::uint64_t read_ = 0;
  std::uint64_t total_ = 0;
};

// Bytes in memory, handed out at most piece bytes at a time, so that a test can make the
// readers meet every boundary between two reads.
class memory_source final : public byte_source {
 public:
  explicit memory_source(std::string_view bytes, std::size_t piece = 1 << 16)
      : bytes_(bytes), piece_(piece == 0 ? 1 : piece) {}
  long read(char* out, std::size_t n) override;
  std::uint64_t bytes_read() const override { return at_; }
  std::uint64_t bytes_total() const override { return bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

}  // namespace logxfer
