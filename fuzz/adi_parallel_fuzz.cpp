// SPDX-License-Identifier: MIT
// Fuzz target: any bytes read as an ADI file by reader threads in short parts.
//
// Invariant: the threads give exactly what one reader of the whole file gives: every contact
// with every member, number and note, the records told as skipped, the fields read by
// characters and the fault that ends the reading. The first byte picks the threads (1 to 3) and
// the parts' length (1 to 64 bytes); the rest is the file.
#include <cstdint>

#include "adi_reading.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace logxfer;
  using namespace logxfer::fuzzing;
  if (size == 0) return 0;
  const unsigned threads = 1 + data[0] % 3;
  const std::size_t part = 1 + (data[0] >> 2) % 64;
  const std::string_view file = bytes_of(data + 1, size - 1);
  const adi_reading alone = read_adi(file, adi_parallel_plan{0, 0, 0});
  const adi_reading beside = read_adi(file, adi_parallel_plan{threads, part, 0});
  FUZZ_CHECK(beside == alone);
  return 0;
}
