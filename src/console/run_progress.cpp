// SPDX-License-Identifier: MIT
#include "console/run_progress.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "console/console.h"
#include "host/terminal.h"

namespace logxfer {

std::size_t progress_text(long records, std::uint64_t bytes_read, std::uint64_t bytes_total,
                          char* out) {
  int n;
  if (bytes_total == 0) {
    n = std::snprintf(out, progress_text_max, "logxfer: %ld records read", records);
  } else {
    // A file that grows while it is read is not read past all of it.
    const std::uint64_t share = bytes_read >= bytes_total ? 100 : bytes_read * 100 / bytes_total;
    n = std::snprintf(out, progress_text_max,
                      "logxfer: %ld records read, %" PRIu64 " %% of the input", records, share);
  }
  if (n < 0) return 0;
  return std::min(static_cast<std::size_t>(n), progress_text_max - 1);
}

run_progress::run_progress(file_handle& input)
    : run_progress([&input]() -> std::uint64_t {
        file_status status;
        return input.status(status) && status.regular ? status.size : 0;
      }) {}

run_progress::run_progress(const std::function<std::uint64_t()>& input_size) {
  if (!error_stream_is_terminal()) return;
  // The size is asked for only here, so that runs without a terminal make no more file
  // operations than before.
  bytes_total_ = input_size();
  screen_ = &std_err();
  clock_ = steady_milliseconds;
  started_ = clock_();
}

run_progress::run_progress(out_stream& screen, std::uint64_t bytes_total, std::int64_t (*clock)())
    : screen_(&screen), clock_(clock), bytes_total_(bytes_total), started_(clock()) {}

void run_progress::update(long records, std::uint64_t bytes_read) {
  const std::int64_t now = clock_();
  if (now - started_ < delay_ms) return;
  if (width_ != 0 && now - shown_at_ < interval_ms) return;
  shown_at_ = now;
  char text[progress_text_max];
  const std::size_t length = progress_text(records, bytes_read, bytes_total_, text);
  // A shorter text than the one shown blanks out the rest of it.
  show({text, length}, width_ > length ? width_ - length : 0);
  if (length > width_) width_ = length;
}

void run_progress::clear() {
  if (width_ == 0) return;
  show("", width_);
  width_ = 0;
}

// A carriage return, the text, blanks over the rest of the old line; after a clear a second
// carriage return leaves the cursor at the start of the empty line, where the summary begins.
// No escape sequences: a Windows console without them moves the same way.
void run_progress::show(std::string_view text, std::size_t blanks_after) {
  char line[1 + 2 * progress_text_max + 1];
  std::size_t n = 0;
  line[n++] = '\r';
  for (char c : text) line[n++] = c;
  for (std::size_t i = 0; i < blanks_after; ++i) line[n++] = ' ';
  if (text.empty()) line[n++] = '\r';
  screen_->write(line, n);
  screen_->flush();
}

}  // namespace logxfer
