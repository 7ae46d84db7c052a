// SPDX-License-Identifier: MIT
// The progress line of a long option run: when the error stream is a terminal and the run has
// gone on for more than a second, one line that rewrites itself in place with the records done
// and the share of the input read, cleared again before the summary. A file or a pipe as the
// error stream gets nothing, so that what scripts read stays as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "host/dos_io.h"

namespace logxfer {

// The text of the line: "logxfer: 123456 records read, 42 % of the input", or without the
// share when the input's size is not known (a pipe). Written into out, at least
// progress_text_max bytes; returns its length.
inline constexpr std::size_t progress_text_max = 80;
std::size_t progress_text(long records, std::uint64_t bytes_read, std::uint64_t bytes_total,
                          char* out);

class run_progress {
 public:
  // For a run reading input: shown on the error stream when it is a terminal; the share read
  // is of the input's size when it is a plain file.
  explicit run_progress(file_handle& input);
  // The same for an input whose size input_size tells (0 when not known); it is asked only
  // when the line can be shown.
  explicit run_progress(const std::function<std::uint64_t()>& input_size);
  // Shown on screen, which is taken to be a terminal, with clock's milliseconds: for the tests.
  // bytes_total 0 leaves the share out.
  run_progress(out_stream& screen, std::uint64_t bytes_total, std::int64_t (*clock)());
  ~run_progress() { clear(); }
  run_progress(const run_progress&) = delete;
  run_progress& operator=(const run_progress&) = delete;

  // After each record: the records so far and the bytes of the input read for them. Costs a
  // counter and a comparison; the clock is read once every clock_stride calls.
  void tick(long records, std::uint64_t bytes_read) {
    if (screen_ == nullptr || ++since_clock_ < clock_stride) return;
    since_clock_ = 0;
    update(records, bytes_read);
  }
  // Takes the line off the screen, the cursor back at its start; nothing when none is shown.
  void clear();

  // The line appears once the run is this old, and is rewritten at most this often.
  static constexpr std::int64_t delay_ms = 1000;
  static constexpr std::int64_t interval_ms = 250;
  static constexpr unsigned clock_stride = 512;

 private:
  void update(long records, std::uint64_t bytes_read);
  void show(std::string_view text, std::size_t blanks_after);

  out_stream* screen_ = nullptr;  // null: nothing is ever shown
  std::int64_t (*clock_)() = nullptr;
  std::uint64_t bytes_total_ = 0;
  std::int64_t started_ = 0;
  std::int64_t shown_at_ = 0;
  std::size_t width_ = 0;  // the columns the line covers now, 0 when none is shown
  unsigned since_clock_ = 0;
};

}  // namespace logxfer
