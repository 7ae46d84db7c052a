// SPDX-License-Identifier: MIT
// How the contacts of a long ADI file are read beside the run's own thread: how many reader
// threads, in parts of what length, from what length of file on.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logxfer {

struct adi_parallel_plan {
  unsigned threads = 0;                       // reader threads; 0: the file is read alone
  std::size_t part_bytes = 16 << 10;          // the length of a part
  std::uint64_t least_input_bytes = 1 << 20;  // a shorter file is read on the run's thread alone
};

// This machine's plan: the worker threads it has (host/worker_threads.h).
adi_parallel_plan adi_parallel_plan_here();

}  // namespace logxfer
