// SPDX-License-Identifier: MIT
#include "host/byte_source.h"

#include <algorithm>
#include <cstring>

#include "host/host_process.h"

namespace logxfer {

file_source::file_source(file_handle& file) : file_(file) {
  file_status st;
  // A pipe, a device or a failed status call leaves total_ at 0, the unknown size.
  if (file_.status(st) && st.regular) total_ = st.size;
}

long file_source::read(char* out, std::size_t n) {
  // Every reader of the option runs asks here for its bytes, also one that finds nothing in them
  // for a long time: a stop is seen at each read.
  check_stop();
  const long got = file_.read(out, n);
  check_stop();
  if (got > 0) read_ += static_cast<std::uint64_t>(got);
  return got;
}

long memory_source::read(char* out, std::size_t n) {
  // With 10 bytes held, pieces of 4 and n = 8, calls return 4, 4, 2, then 0 at the end.
  const std::size_t count = std::min({n, piece_, bytes_.size() - at_});
  std::memcpy(out, bytes_.data() + at_, count);
  at_ += count;
  return static_cast<long>(count);
}

}  // namespace logxfer
