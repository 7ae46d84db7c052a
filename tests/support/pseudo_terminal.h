// SPDX-License-Identifier: MIT
// A pseudo-terminal for the error stream of a run, for the tests of what a run shows a user at a
// terminal (POSIX only).
#pragma once

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace logxfer::testing {

// A pseudo-terminal whose other side the run's error stream is opened on; raw, so that the
// bytes the program writes arrive unchanged (no LF made CR LF).
class pseudo_terminal {
 public:
  pseudo_terminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
      throw std::runtime_error("no pseudo-terminal");
    }
    name_ = ptsname(master_);
    // Held open here too, so that what the run wrote stays to be read after it has ended.
    slave_ = open(name_.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) throw std::runtime_error("no terminal side");
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
  }
  ~pseudo_terminal() {
    close(slave_);
    close(master_);
  }
  const std::string& name() const { return name_; }
  // Everything written to the terminal so far.
  std::string written() {
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    std::string bytes;
    char buffer[4096];
    for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
    return bytes;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

}  // namespace logxfer::testing
