// SPDX-License-Identifier: MIT
// The process on Windows: standard descriptors and the console's stop events.
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <csignal>
#include <initializer_list>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "host/host_process.h"

namespace logxfer {

namespace {

std::atomic<int> recorded_stop{0};

// The console calls this on a thread of its own. For Ctrl-C and Ctrl-Break the run goes on to
// its next safe point. After a close, log-off or shut-down event the system ends the process as
// soon as this returns, so the thread waits here instead: the run puts back what it had begun
// and ends the process itself, or the system ends it after its own time limit.
BOOL WINAPI record_stop(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
      recorded_stop = SIGINT;
      return TRUE;
    case CTRL_BREAK_EVENT:
      recorded_stop = SIGBREAK;
      return TRUE;
    default:
      recorded_stop = SIGTERM;
      Sleep(INFINITE);
      return TRUE;
  }
}

// A standard handle that the program was started without: the runtime gives its descriptor no
// handle (-1, or -2 without a console), or the null handle, or one that names nothing.
bool has_handle(int fd) {
  const intptr_t h = _get_osfhandle(fd);
  if (h == -1 || h == -2 || h == 0) return false;
  SetLastError(NO_ERROR);
  return GetFileType(reinterpret_cast<HANDLE>(h)) != FILE_TYPE_UNKNOWN ||
         GetLastError() == NO_ERROR;
}

// The null device takes the place of a missing standard handle, in binary mode like every
// descriptor.
void open_on_null_device_when_missing(int fd) {
  if (has_handle(fd)) return;
  const int null = _open("NUL", _O_RDWR | _O_BINARY);
  if (null < 0) return;
  if (null != fd) {
    _dup2(null, fd);
    _close(null);
  }
  _setmode(fd, _O_BINARY);
}

}  // namespace

void prepare_process() {
  for (int fd : {0, 1, 2}) open_on_null_device_when_missing(fd);
  SetConsoleCtrlHandler(record_stop, TRUE);
}

int stop_signal() { return recorded_stop; }

void check_stop() {
  if (recorded_stop != 0) throw run_stopped{};
}

int end_process(int status) {
  if (status == 0 || recorded_stop == 0) return status;
  // The status of a console program that Ctrl-C ended.
  ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace logxfer
