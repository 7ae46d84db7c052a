// SPDX-License-Identifier: MIT
// The process on POSIX: standard descriptors, SIGXFSZ, and the stop signals.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

#include "host/host_process.h"

namespace logxfer {

namespace {

volatile std::sig_atomic_t recorded_stop = 0;

extern "C" void record_stop(int signal_number) { recorded_stop = signal_number; }

// A descriptor that is closed gets the lowest free number, which is this one while every one
// below it is open: they are looked at in order.
void open_on_null_device_when_closed(int fd) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return;
  const int null = ::open("/dev/null", O_RDWR);
  if (null >= 0 && null != fd) {
    ::dup2(null, fd);
    ::close(null);
  }
}

// No SA_RESTART: a wait of a system call ends with EINTR, so that the run reaches its next safe
// point at once.
void catch_stop_signal(int signal_number) {
  struct sigaction before {};
  if (::sigaction(signal_number, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) return;
  struct sigaction caught {};
  caught.sa_handler = record_stop;
  sigemptyset(&caught.sa_mask);
  caught.sa_flags = 0;
  ::sigaction(signal_number, &caught, nullptr);
}

}  // namespace

void prepare_process() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) open_on_null_device_when_closed(fd);
  // Past the limit a write fails with EFBIG and takes the run's failure road, which puts the
  // database back; the signal's default action would end the run in the middle of its writes.
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) catch_stop_signal(signal_number);
}

int stop_signal() { return recorded_stop; }

void check_stop() {
  if (recorded_stop != 0) throw run_stopped{};
}

int end_process(int status) {
  const int signal_number = recorded_stop;
  if (status == 0 || signal_number == 0) return status;
  ::signal(signal_number, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  return status;
}

}  // namespace logxfer
