// SPDX-License-Identifier: MIT
// The host layer's system calls on POSIX: files by descriptor, their identity, locks, removal,
// the date and time, the TMP prefix. Built only on POSIX; dos_io_windows.cpp is its twin.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "host/dos_io.h"
#include "host/host_process.h"
#include "host/host_system.h"

namespace logxfer {

namespace {

constexpr int host_open_flags = O_CLOEXEC;
constexpr int host_create_mode = 0666;

int host_open_file(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | host_open_flags, host_create_mode);
}

// Where a symbolic link at the end of the path leads, link after link as the system follows
// them (at most 40), a relative target taken from the link's own folder; the path itself when
// it ends in no link.
std::string final_target(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[4096];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof target) return path;
    std::string next(target, static_cast<std::size_t>(n));
    if (next[0] != '/') {
      const std::size_t slash = path.rfind('/');
      next.insert(0, slash == std::string::npos ? "" : path.substr(0, slash + 1));
    }
    path = std::move(next);
  }
  return path;
}

// True when the path is a symbolic link to nothing, or to a link to nothing: the file an open
// would make lies where the last link leads.
bool is_dangling_link(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0 &&
         errno == ENOENT;
}

}  // namespace

// Opens the path. mode::write_truncate tries first to make a new file, so that the caller
// learns whether the path named anything before, be it a file, a link, a device or a pipe;
// when that fails for any reason the path is opened as the mode says, which reports the error.
// made_at is the path of the file made when it is not the path itself: a link's target.

int host_open(const std::string& path, file_handle::mode m, bool& created, std::string& made_at) {
  if (m == file_handle::mode::write_truncate) {
    int fd = host_open_file(path, O_WRONLY | O_CREAT | O_EXCL);
    created = fd >= 0;
    if (created) return fd;
  }
  int fd = host_open_file(path, open_flags(m));
  // An exclusive creation refuses every link. One that leads nowhere is followed, as an editor
  // or cp would follow it: the file is made, exclusively, where the link leads.
  if (fd < 0 && errno == EEXIST && m == file_handle::mode::create_new && is_dangling_link(path)) {
    made_at = final_target(path);
    fd = host_open_file(made_at, open_flags(m));
    if (fd < 0) made_at.clear();
  }
  created = fd >= 0 && m == file_handle::mode::create_new;
  return fd;
}

namespace {

file_identity identity_from(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

bool identity_of(const std::string& path, file_identity& id) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  id = identity_from(st);
  return true;
}

bool same_name(const std::string& a, const std::string& b) { return a == b; }

bool place_of(const std::string& named, file_identity& folder, std::string& name) {
  const std::string path = final_target(named);
  const std::size_t slash = path.rfind('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;
  return identity_of(slash == std::string::npos ? "." : path.substr(0, slash + 1), folder);
}

// An open-file-description lock over the whole file (l_len 0 reaches past any end), which goes
// with the last descriptor of the open file, also when the process is killed; it is of the family
// of record locks that other dBASE programs and Wine take. The browser page's file system, in the
// memory of one page with one user, refuses that kind and grants every process-owned lock.
#ifdef __EMSCRIPTEN__
constexpr int whole_file_lock = F_SETLK;
#else
constexpr int whole_file_lock = F_OFD_SETLK;
#endif

lock_try try_lock(int fd, bool exclusive) {
  struct flock whole {};
  whole.l_type = exclusive ? F_WRLCK : F_RDLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;
  for (;;) {
    if (::fcntl(fd, whole_file_lock, &whole) == 0) return lock_try::taken;
    if (errno == EAGAIN || errno == EACCES) return lock_try::busy;
    if (errno != EINTR) return lock_try::failed;
  }
}

bool host_is_directory(int fd) {
  struct stat st;
  return ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode);
}

void host_close(int fd) { ::close(fd); }

long file_handle::read(void* buffer, std::size_t n) {
  if (fd_ < 0 || injected_fault()) return -1;
  for (;;) {
    ssize_t got = ::read(fd_, buffer, n);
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
    ssize_t put = ::write(fd_, p + stored, n - stored);
    // A stop signal ends a wait for a pipe or a terminal.
    if (put < 0 && errno == EINTR && stop_signal() == 0) continue;
    if (put <= 0) return false;
    stored += static_cast<std::size_t>(put);
  }
  return true;
}

bool file_handle::seek(std::uint64_t offset) {
  if (fd_ < 0 || injected_fault()) return false;
  return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

bool file_handle::status(file_status& out) {
  if (fd_ < 0 || injected_fault()) return false;
  struct stat st;
  if (::fstat(fd_, &st) != 0) return false;
  out.regular = S_ISREG(st.st_mode);
  out.size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool file_handle::truncate(std::uint64_t size) {
  if (fd_ < 0 || injected_fault()) return false;
  for (;;) {
    if (::ftruncate(fd_, static_cast<off_t>(size)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool file_handle::close() {
  if (fd_ < 0) return true;
  int fd = std::exchange(fd_, -1);
  bool fault = injected_fault();
  if (!owned_) return !fault;
  locked_ = false;
  bool closed = ::close(fd) == 0;
  return closed && !fault;
}

// The open file and the file the path names are one, under any name: device and inode.
bool file_handle::is_at(const std::string& path) {
  if (fd_ < 0 || injected_fault()) return false;
  struct stat st;
  file_identity named;
  return ::fstat(fd_, &st) == 0 && identity_of(path, named) && identity_from(st) == named;
}

bool file_handle::remove_and_close(const std::string& named) {
  if (fd_ < 0) return false;
  // A file made through a link goes, and the link stays as it was found. The file goes while
  // the handle still holds its lock, so that no one waiting for the lock takes it up in between.
  const bool removed = remove_file(made_at_.empty() ? named : made_at_);
  return close() && removed;
}

bool remove_file(const std::string& path) {
  if (injected_fault()) return false;
  return ::unlink(path.c_str()) == 0;
}

bool rename_file(const std::string& from, const std::string& to) {
  if (injected_fault()) return false;
  if (is_protected(to, file_handle::mode::write_truncate)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

unsigned long process_id() { return static_cast<unsigned long>(::getpid()); }

bool process_is_running(unsigned long pid) {
  const pid_t id = static_cast<pid_t>(pid);
  if (id <= 0 || static_cast<unsigned long>(id) != pid) return false;
  return ::kill(id, 0) == 0 || errno == EPERM;
}

std::vector<std::string> names_in_folder(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool is_directory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool path_exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool is_special_file(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

void pause_for_ms(long ms) {
  if (ms <= 0) return;
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR && stop_signal() == 0) {
  }
}

calendar_date local_date() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

calendar_time utc_time() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return {{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday}, utc.tm_hour, utc.tm_min, utc.tm_sec};
}

std::string& tmp_dir_path(const char* variable, std::string& prefix) {
  prefix = environment_text(variable).value_or("");
  // On this host the separator is "/"; a value that already ends in one keeps it.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  return prefix;
}

}  // namespace logxfer
