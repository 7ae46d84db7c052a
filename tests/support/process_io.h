// SPDX-License-Identifier: MIT
// The pipes between a test and a program it runs: the program's output read to its end, its
// input written in full.
#pragma once

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace logxfer::testing {

// Reads the descriptor to its end, then closes it.
inline std::string drain(int fd) {
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// Writes the bytes to the descriptor, then closes it; for a thread of its own. A program that
// ends before it has read everything makes the write fail, not the tests end: SIGPIPE is blocked
// in this thread.
inline void write_all_and_close(int fd, const std::string& bytes) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  ::close(fd);
}

}  // namespace logxfer::testing
