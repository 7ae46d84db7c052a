// SPDX-License-Identifier: MIT
// The host layer's system calls on Windows: files by the runtime's descriptors, their identity,
// locks, removal, the date and time, the TMP prefix; every path handed to the wide functions.
// Built only on Windows; dos_io_posix.cpp is its twin.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "host/dos_io.h"
#include "host/host_process.h"
#include "host/host_system.h"

// The command line reaches wmain as typed: the runtime expands no wildcards in it, so "*.ZQ"
// names a file of that name, as it did under DOS.
extern "C" {
int _dowildcard = 0;
}

namespace logxfer {

namespace {

// The runtime's descriptors pass bytes through unchanged only in binary mode; in its default text
// mode it would put a CR before every LF written and end every read at a Ctrl-Z, on top of what
// our own text streams already do. Every file is opened binary, and so are the standard
// descriptors, before main runs. _setmode fails only for a descriptor that is not open; every
// read or write of it then fails too and is reported where it happens.
constexpr int host_open_flags = _O_BINARY | _O_NOINHERIT;
constexpr int host_create_mode = _S_IREAD | _S_IWRITE;
using host_stat = struct _stati64;

[[maybe_unused]] const bool standard_descriptors_binary = [] {
  for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
  return true;
}();

// Paths go to the wide functions, which take every name a folder can hold.
// The runtime answers a folder with EACCES; the true reason is that it is a folder.
int host_open_file(const std::wstring& path, int flags) {
  const int fd = _wopen(path.c_str(), flags | host_open_flags, host_create_mode);
  if (fd < 0 && errno == EACCES) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      errno = EISDIR;
    }
  }
  return fd;
}

// Appending: the runtime's _O_APPEND moves to the end of the file before every write, which
// takes three system calls or more for each line, and a line that another program writes in
// between may be written over. A handle with append access alone has the system put every
// write at the end, as O_APPEND does on POSIX.
int host_open_append(const std::wstring& path) {
  const HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT : EACCES;
    return -1;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
  if (fd < 0) {
    CloseHandle(h);
    return -1;
  }
  _setmode(fd, _O_BINARY);
  return fd;
}

}  // namespace

// Opens the path. mode::write_truncate tries first to make a new file, so that the caller
// learns whether the path named anything before, be it a file, a link, a device or a pipe;
// when that fails for any reason the path is opened as the mode says, which reports the error.
int host_open(const std::string& path, file_handle::mode m, bool& created, std::string&) {
  const std::wstring name = wide_from_utf8(path);
  if (m == file_handle::mode::write_truncate) {
    int fd = host_open_file(name, O_WRONLY | O_CREAT | O_EXCL);
    created = fd >= 0;
    if (created) return fd;
  }
  if (m == file_handle::mode::append) {
    created = false;
    return host_open_append(name);
  }
  int fd = host_open_file(name, open_flags(m));
  created = fd >= 0 && m == file_handle::mode::create_new;
  return fd;
}

namespace {

HANDLE handle_of(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

// The identity of an open file, from its handle.
bool identity_of_handle(HANDLE h, file_identity& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
  id.device = info.dwVolumeSerialNumber;
  id.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return true;
}

// The open asks for no access at all, so that it neither locks nor changes anything, and with
// backup semantics, so that a folder opens too.
bool identity_of_wide(const std::wstring& path, file_identity& id) {
  if (path.empty()) return false;
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool known = identity_of_handle(h, id);
  CloseHandle(h);
  return known;
}

// Windows lets a lock go at the close only "when resources allow": it is let go at once.
void release_lock(int fd) {
  HANDLE h = handle_of(fd);
  OVERLAPPED whole{};
  if (h != INVALID_HANDLE_VALUE) UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
}

}  // namespace

bool identity_of(const std::string& path, file_identity& id) {
  return identity_of_wide(wide_from_utf8(path), id);
}

bool same_name(const std::string& a, const std::string& b) {
  const std::wstring wide_a = wide_from_utf8(a), wide_b = wide_from_utf8(b);
  return CompareStringOrdinal(wide_a.data(), static_cast<int>(wide_a.size()), wide_b.data(),
                              static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

// As the system resolves them: the full path drops "." and "..", and trailing dots and blanks
// of the name, as an open would.
bool place_of(const std::string& path, file_identity& folder, std::string& name) {
  const std::wstring wide = wide_from_utf8(path);
  if (wide.empty()) return false;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::wstring full(needed, L'\0');
  wchar_t* file_part = nullptr;
  const DWORD n = GetFullPathNameW(wide.c_str(), needed, full.data(), &file_part);
  if (n == 0 || n >= needed || file_part == nullptr) return false;
  const std::size_t split = static_cast<std::size_t>(file_part - full.data());
  name = utf8_from_wide(std::wstring_view(full).substr(split, n - split));
  return !name.empty() && identity_of_wide(full.substr(0, split), folder);
}

// LockFileEx over every possible byte.
lock_try try_lock(int fd, bool exclusive) {
  HANDLE h = handle_of(fd);
  if (h == INVALID_HANDLE_VALUE) return lock_try::failed;
  OVERLAPPED whole{};
  const DWORD kind = exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0;
  if (LockFileEx(h, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    return lock_try::taken;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? lock_try::busy : lock_try::failed;
}

bool host_is_directory(int fd) {
  host_stat st;
  return _fstati64(fd, &st) != 0 || S_ISDIR(st.st_mode);
}

void host_close(int fd) { ::_close(fd); }

long file_handle::read(void* buffer, std::size_t n) {
  if (fd_ < 0 || injected_fault()) return -1;
  for (;;) {
    const int got = ::_read(fd_, buffer, static_cast<unsigned>(n));
    if (got >= 0) return static_cast<long>(got);
    // A stop signal ends a wait for a pipe or a terminal.
    if (errno != EINTR || stop_signal() != 0) return -1;
  }
}

bool file_handle::write(const void* data, std::size_t n) {
  if (fd_ < 0 || injected_fault()) return false;
  const char* p = static_cast<const char*>(data);
  std::size_t stored = 0;
  while (stored < n) {
    const int put = ::_write(fd_, p + stored, static_cast<unsigned>(n - stored));
    if (put < 0 && errno == EINTR && stop_signal() == 0) continue;
    if (put <= 0) return false;
    stored += static_cast<std::size_t>(put);
  }
  return true;
}

bool file_handle::seek(std::uint64_t offset) {
  if (fd_ < 0 || injected_fault()) return false;
  return _lseeki64(fd_, static_cast<__int64>(offset), SEEK_SET) == static_cast<__int64>(offset);
}

bool file_handle::status(file_status& out) {
  if (fd_ < 0 || injected_fault()) return false;
  host_stat st;
  if (_fstati64(fd_, &st) != 0) return false;
  out.regular = S_ISREG(st.st_mode);
  out.size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool file_handle::truncate(std::uint64_t size) {
  if (fd_ < 0 || injected_fault()) return false;
  HANDLE h = handle_of(fd_);
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  return h != INVALID_HANDLE_VALUE && SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
         SetEndOfFile(h);
}

bool file_handle::close() {
  if (fd_ < 0) return true;
  int fd = std::exchange(fd_, -1);
  bool fault = injected_fault();
  if (!owned_) return !fault;
  if (std::exchange(locked_, false)) release_lock(fd);
  bool closed = ::_close(fd) == 0;
  return closed && !fault;
}

// The open file and the file the path names are one, under any name: volume serial and file
// index.
bool file_handle::is_at(const std::string& path) {
  if (fd_ < 0 || injected_fault()) return false;
  file_identity mine, named;
  return identity_of_handle(handle_of(fd_), mine) && identity_of(path, named) && mine == named;
}

bool file_handle::remove_and_close(const std::string& path) {
  if (fd_ < 0) return false;
  // Windows removes no file that is open: the handle goes first.
  const bool closed = close();
  return remove_file(path) && closed;
}

bool remove_file(const std::string& path) {
  if (injected_fault()) return false;
  return _wunlink(wide_from_utf8(path).c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to) {
  if (injected_fault()) return false;
  if (is_protected(to, file_handle::mode::write_truncate)) {
    errno = EEXIST;
    return false;
  }
  if (MoveFileExW(wide_from_utf8(from).c_str(), wide_from_utf8(to).c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return false;
}

unsigned long process_id() { return GetCurrentProcessId(); }

bool process_is_running(unsigned long pid) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
}

std::vector<std::string> names_in_folder(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  const char last = folder.empty() ? '\\' : folder.back();
  const std::string pattern = folder + (last == '/' || last == '\\' || last == ':' ? "*" : "\\*");
  HANDLE search = FindFirstFileW(wide_from_utf8(pattern).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = utf8_from_wide(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool is_directory(const std::string& path) {
  host_stat st;
  return _wstati64(wide_from_utf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool path_exists(const std::string& path) {
  host_stat st;
  return _wstati64(wide_from_utf8(path).c_str(), &st) == 0;
}

bool is_special_file(const std::string& path) {
  host_stat st;
  return _wstati64(wide_from_utf8(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
         !S_ISDIR(st.st_mode);
}

void pause_for_ms(long ms) {
  if (ms > 0) Sleep(static_cast<DWORD>(ms));
}

calendar_date local_date() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

calendar_time utc_time() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  return {{now.wYear, now.wMonth, now.wDay}, now.wHour, now.wMinute, now.wSecond};
}

std::string& tmp_dir_path(const char* variable, std::string& prefix) {
  prefix = environment_text(variable).value_or("");
  // The DOS form: a backslash is appended unless the value already ends in one or in a colon, a
  // drive name such as "B:" standing for that drive's current directory. A forward slash does
  // not count here, so "C:\TMP/" still gets its backslash.
  if (!prefix.empty() && prefix.back() != '\\' && prefix.back() != ':') prefix += '\\';
  return prefix;
}

}  // namespace logxfer
