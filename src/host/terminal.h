// SPDX-License-Identifier: MIT
// The host layer's view of the person at the screen: whether the error stream is a terminal
// (a POSIX tty, a Windows console) and a clock that only goes forward, for texts that are shown
// to a person and never to a file or a pipe.
#pragma once

#include <cstdint>

namespace logxfer {

// True when the error stream is a terminal: a tty on POSIX, a console on Windows. A file, a
// pipe or the null device is none.
bool error_stream_is_terminal();

// Milliseconds of a clock that never goes back (not the time of day): only differences count.
std::int64_t steady_milliseconds();

}  // namespace logxfer
