// SPDX-License-Identifier: MIT
// Another program's lock on the whole database, held while the object lives: an
// open-file-description lock, as the native build takes one. Wine keeps the Windows build's
// locks as POSIX record locks, which this lock stands in the way of as well.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace logxfer::testing {

class held_lock {
 public:
  // Close-on-exec: a run started meanwhile must not hold the lock through an inherited copy.
  // The lock is waited for: a run may hold it for a moment at a time while it tries again.
  explicit held_lock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int locked = -1;
    if (fd_ >= 0) {
      while ((locked = fcntl(fd_, F_OFD_SETLKW, &whole)) != 0 && errno == EINTR) {
      }
    }
    if (locked != 0) throw std::runtime_error("cannot lock " + path);
  }
  ~held_lock() { release(); }
  held_lock(const held_lock&) = delete;
  held_lock& operator=(const held_lock&) = delete;
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace logxfer::testing
