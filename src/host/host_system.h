// SPDX-License-Identifier: MIT
// What the host layer's portable code (dos_io.cpp) and its system files (dos_io_posix.cpp,
// dos_io_windows.cpp, each built only on its own system) share. Nothing outside the host layer
// includes it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/dos_io.h"

namespace logxfer {

// Counts one file operation of the fault seam; true, with errno EIO, when the plan says this one
// must fail. Every system call of the host layer asks it first.
bool injected_fault();

// What makes two names one file. On POSIX the device and the inode. On Windows a file has many
// names (an 8.3 short name, hard links, the \\?\ form, a drive letter that is an alias of
// another, a junction), so the file is asked who it is, as the system itself tells files apart:
// the volume's serial number and the file's 64-bit index.
struct file_identity {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const file_identity&) const = default;
};
bool identity_of(const std::string& path, file_identity& id);

// The folder a path names a file in, and the file's last name, as the system resolves them; for
// a symbolic link on POSIX, of the file it leads to, which need not be there yet.
bool place_of(const std::string& path, file_identity& folder, std::string& name);
// Two last names in one folder name the same file: byte for byte on POSIX, on Windows without
// regard to the case of letters, by the system's own case table.
bool same_name(const std::string& a, const std::string& b);

// True when opening the path with mode m would write afresh or append to one of the run's own
// files (protect_from_overwrite, protect_from_rewrite).
bool is_protected(const std::string& path, file_handle::mode m);

// The flags of the C library's open for each mode, alike on both systems.
int open_flags(file_handle::mode m);
// Opens the path with the system's own call: a descriptor, or -1 with errno. created tells
// whether the open made the file; made_at names the file made when that is not the path itself
// (on POSIX, where a link that leads nowhere leads).
int host_open(const std::string& path, file_handle::mode m, bool& created, std::string& made_at);
// True when the open descriptor is a directory, or when the system cannot tell.
bool host_is_directory(int fd);
void host_close(int fd);

// This process's number, for names of its own.
unsigned long process_id();
// True while a process of that number runs (also one this process may not signal).
bool process_is_running(unsigned long pid);
// The names in a folder ("." and ".." left out); none when it cannot be read.
std::vector<std::string> names_in_folder(const std::string& folder);

// A lock on the whole of an open file, tried once: exclusive, or shared with other readers.
enum class lock_try { taken, busy, failed };
lock_try try_lock(int fd, bool exclusive);

inline constexpr int standard_output_descriptor = 1;
inline constexpr int standard_error_descriptor = 2;

// Windows' own text files and consoles end a line with CR LF, as the DOS streams do; POSIX's
// with LF.
#ifdef _WIN32
inline constexpr bool native_line_end_is_crlf = true;
#else
inline constexpr bool native_line_end_is_crlf = false;
#endif

}  // namespace logxfer
