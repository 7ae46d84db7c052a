// SPDX-License-Identifier: MIT
#include "host/worker_threads.h"

#include <algorithm>
#include <system_error>

namespace logxfer {

// Jobs pass through one queue under one mutex: hand adds them, work takes them in order of
// arrival, and wait sleeps until the job's done flag is set.
unsigned worker_threads_here() {
#if defined(__EMSCRIPTEN__)
  return 0;
#else
  const unsigned cores = std::thread::hardware_concurrency();
  // One core is left to the run: 4 cores give 3 threads, 2 give 1, and an unknown count, reported
  // as 0, gives none.
  return cores > 1 ? std::min(cores - 1, 3u) : 0;
#endif
}

worker_threads::worker_threads(unsigned count) {
  try {
    for (unsigned k = 0; k < count; ++k) threads_.emplace_back([this] { work(); });
  } catch (const std::system_error&) {
    // No more threads to be had: those started take the jobs.
  }
}

void worker_threads::hand(std::function<void()> job, bool& done) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    done = false;
    queue_.push_back({std::move(job), &done});
  }
  work_ready_.notify_one();
}

void worker_threads::wait(const bool& done) {
  std::unique_lock<std::mutex> lock(mutex_);
  job_done_.wait(lock, [&done] { return done; });
}

void worker_threads::stop() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    // A dropped job's done stays false, so a wait on it would not return.
    queue_.clear();
  }
  work_ready_.notify_all();
  // Joined with the lock released, because work needs it to see closing_.
  for (std::thread& t : threads_) t.join();
  threads_.clear();
}

void worker_threads::work() {
  for (;;) {
    job next;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      work_ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
      if (closing_) return;
      next = std::move(queue_.front());
      queue_.pop_front();
    }
    next.run();
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      *next.done = true;
    }
    // Wakes every waiter, as each may watch a different flag.
    job_done_.notify_all();
  }
}

}  // namespace logxfer
