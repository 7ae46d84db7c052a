// SPDX-License-Identifier: MIT
// Threads beside the run's own that run the jobs handed to them, one at a time each, and the
// run's wait for one job to end. Where the system gives fewer threads than asked (none, in the
// browser page), there are fewer, and the caller does the work itself.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace logxfer {

// The threads worth starting beside the run's own on this machine: up to three where it has the
// cores for them, none where threads are not to be had (the browser page).
unsigned worker_threads_here();

class worker_threads {
 public:
  explicit worker_threads(unsigned count);
  ~worker_threads() { stop(); }
  worker_threads(const worker_threads&) = delete;
  worker_threads& operator=(const worker_threads&) = delete;

  std::size_t size() const { return threads_.size(); }
  // Runs job, which must not throw, on one of the threads; done is set, under the threads'
  // lock, once it has run.
  void hand(std::function<void()> job, bool& done);
  // Waits until a job handed with done has run.
  void wait(const bool& done);
  // Waits for the jobs being run, drops those not begun, and ends the threads.
  void stop();

 private:
  void work();

  struct job {
    std::function<void()> run;
    bool* done;
  };
  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::condition_variable job_done_;
  std::deque<job> queue_;
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace logxfer
