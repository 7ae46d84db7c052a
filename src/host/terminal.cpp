// SPDX-License-Identifier: MIT
#include "host/terminal.h"

#include <chrono>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace logxfer {

bool error_stream_is_terminal() {
#ifdef _WIN32
  // A console answers GetConsoleMode; NUL, which is a character device too, does not.
  DWORD mode = 0;
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(2));
  return h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode) != 0;
#else
  return isatty(STDERR_FILENO) == 1;
#endif
}

std::int64_t steady_milliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace logxfer
