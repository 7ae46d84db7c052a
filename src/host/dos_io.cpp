#include "host/dos_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "host/host_process.h"

#ifdef _WIN32
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The command line reaches wmain as typed: the runtime expands no wildcards in it, so "*.ZQ"
// names a file of that name, as it did under DOS.
extern "C" {
int _dowildcard = 0;
}
#endif

namespace logxfer {

io_fault_plan& io_faults() {
  static io_fault_plan plan;
  return plan;
}

namespace {

#ifdef _WIN32
// The runtime's descriptors pass bytes through unchanged only in binary mode; in its default text
// mode it would put a CR before every LF written and end every read at a Ctrl-Z, on top of what
// our own text streams already do. Every file is opened binary, and so are the standard
// descriptors, before main runs. _setmode fails only for a descriptor that is not open; every
// read or write of it then fails too and is reported where it happens.
constexpr int host_open_flags = _O_BINARY | _O_NOINHERIT;
constexpr int host_create_mode = _S_IREAD | _S_IWRITE;
using host_stat = struct _stati64;
int host_fstat(int fd, host_stat* st) { return _fstati64(fd, st); }
bool host_seek(int fd, std::uint64_t offset) {
  return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) == static_cast<__int64>(offset);
}
// Paths go to the wide functions, which take every name a folder can hold.
std::wstring system_path(const std::string& path) { return wide_from_utf8(path); }
int host_open_file(const std::wstring& path, int flags) {
  return _wopen(path.c_str(), flags | host_open_flags, host_create_mode);
}
int host_unlink(const std::string& path) { return _wunlink(system_path(path).c_str()); }
int host_stat_path(const std::string& path, host_stat* st) {
  return _wstati64(system_path(path).c_str(), st);
}
bool host_truncate(int fd, std::uint64_t size) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  LARGE_INTEGER at;
  at.QuadPart = static_cast<LONGLONG>(size);
  return h != INVALID_HANDLE_VALUE && SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
         SetEndOfFile(h);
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
[[maybe_unused]] const bool standard_descriptors_binary = [] {
  for (int fd : {0, 1, 2}) _setmode(fd, _O_BINARY);
  return true;
}();
#else
constexpr int host_open_flags = O_CLOEXEC;
constexpr int host_create_mode = 0666;
using host_stat = struct stat;
int host_fstat(int fd, host_stat* st) { return fstat(fd, st); }
bool host_seek(int fd, std::uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}
const std::string& system_path(const std::string& path) { return path; }
int host_open_file(const std::string& path, int flags) {
  return ::open(path.c_str(), flags | host_open_flags, host_create_mode);
}
int host_unlink(const std::string& path) { return ::unlink(path.c_str()); }
int host_stat_path(const std::string& path, host_stat* st) { return ::stat(path.c_str(), st); }
bool host_truncate(int fd, std::uint64_t size) {
  for (;;) {
    if (::ftruncate(fd, static_cast<off_t>(size)) == 0) return true;
    if (errno != EINTR) return false;
  }
}
#endif

#ifndef _WIN32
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
#endif

// Counts one file operation; true when the fault plan says this one must fail.
bool injected_fault() {
  io_fault_plan& plan = io_faults();
  ++plan.ops_seen;
  if (plan.fail_at <= 0) return false;
  bool fail = plan.fail_onward ? plan.ops_seen >= plan.fail_at : plan.ops_seen == plan.fail_at;
  if (fail) errno = EIO;
  return fail;
}

int open_flags(file_handle::mode m) {
  switch (m) {
    case file_handle::mode::read:
      return O_RDONLY;
    case file_handle::mode::write_truncate:
      return O_WRONLY | O_CREAT | O_TRUNC;
    case file_handle::mode::append:
      return O_WRONLY | O_CREAT | O_APPEND;
    case file_handle::mode::update:
      return O_RDWR;
    case file_handle::mode::create_new:
      return O_RDWR | O_CREAT | O_EXCL;
  }
  return O_RDONLY;
}

// Opens the path. mode::write_truncate tries first to make a new file, so that the caller
// learns whether the path named anything before, be it a file, a link, a device or a pipe;
// when that fails for any reason the path is opened as the mode says, which reports the error.
// made_at is the path of the file made when it is not the path itself: a link's target.
int host_open(const std::string& path, file_handle::mode m, bool& created, std::string& made_at) {
  const auto& name = system_path(path);
  if (m == file_handle::mode::write_truncate) {
    int fd = host_open_file(name, O_WRONLY | O_CREAT | O_EXCL);
    created = fd >= 0;
    if (created) return fd;
  }
#ifdef _WIN32
  if (m == file_handle::mode::append) {
    created = false;
    return host_open_append(name);
  }
#endif
  int fd = host_open_file(name, open_flags(m));
#ifndef _WIN32
  // An exclusive creation refuses every link. One that leads nowhere is followed, as an editor
  // or cp would follow it: the file is made, exclusively, where the link leads.
  if (fd < 0 && errno == EEXIST && m == file_handle::mode::create_new && is_dangling_link(path)) {
    made_at = final_target(path);
    fd = host_open_file(made_at, open_flags(m));
    if (fd < 0) made_at.clear();
  }
#else
  (void)made_at;
#endif
  created = fd >= 0 && m == file_handle::mode::create_new;
  return fd;
}

}  // namespace

file_handle::~file_handle() { close(); }

file_handle file_handle::standard(int fd) {
  file_handle f;
  f.fd_ = fd;
  f.owned_ = false;
  return f;
}

file_handle file_handle::standard_output() { return standard(STDOUT_FILENO); }

file_handle file_handle::standard_error() { return standard(STDERR_FILENO); }

file_handle::file_handle(file_handle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(other.owned_),
      created_(other.created_),
      locked_(std::exchange(other.locked_, false)),
      stored_(other.stored_),
      failure_(other.failure_),
      made_at_(std::move(other.made_at_)) {}

file_handle& file_handle::operator=(file_handle&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    owned_ = other.owned_;
    created_ = other.created_;
    locked_ = std::exchange(other.locked_, false);
    stored_ = other.stored_;
    failure_ = other.failure_;
    made_at_ = std::move(other.made_at_);
  }
  return *this;
}

namespace {

// What makes two names one file. On Windows a file has many names (an 8.3 short name, hard
// links, the \\?\ form, a drive letter that is an alias of another, a junction), so the file
// is asked who it is, as the system itself tells files apart: the volume's serial number and
// the file's 64-bit index. The open asks for no access at all, so that it neither locks nor
// changes anything, and with backup semantics, so that a folder opens too. On POSIX: the device
// and the inode.
#ifdef _WIN32
struct file_identity {
  DWORD volume = 0;
  std::uint64_t index = 0;
  bool operator==(const file_identity&) const = default;
};

// The identity of an open file, from its handle.
bool identity_of_handle(HANDLE h, file_identity& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
  id.volume = info.dwVolumeSerialNumber;
  id.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
  return true;
}

bool identity_of_wide(const std::wstring& path, file_identity& id) {
  if (path.empty()) return false;
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool known = identity_of_handle(h, id);
  CloseHandle(h);
  return known;
}

bool identity_of_descriptor(int fd, file_identity& id) {
  return identity_of_handle(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), id);
}

bool identity_of(const std::string& path, file_identity& id) {
  return identity_of_wide(system_path(path), id);
}

// A file name as this host compares it: without regard to the case of letters, by the
// system's own case table.
using file_name = std::wstring;
bool same_name(const file_name& a, const file_name& b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The folder a path names a file in, and the file's name, as the system resolves them: the full
// path drops "." and "..", and trailing dots and blanks of the name, as an open would.
bool place_of(const std::string& path, file_identity& folder, file_name& name) {
  const std::wstring wide = system_path(path);
  if (wide.empty()) return false;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return false;
  std::wstring full(needed, L'\0');
  wchar_t* file_part = nullptr;
  const DWORD n = GetFullPathNameW(wide.c_str(), needed, full.data(), &file_part);
  if (n == 0 || n >= needed || file_part == nullptr) return false;
  const std::size_t split = static_cast<std::size_t>(file_part - full.data());
  name.assign(full, split, n - split);
  return !name.empty() && identity_of_wide(full.substr(0, split), folder);
}
#else
using file_identity = std::pair<dev_t, ino_t>;
bool identity_of(const std::string& path, file_identity& id) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

bool identity_of_descriptor(int fd, file_identity& id) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

using file_name = std::string;
bool same_name(const file_name& a, const file_name& b) { return a == b; }

// The folder a path names a file in, and the file's last name; for a symbolic link, of the file
// it leads to, which need not be there yet.
bool place_of(const std::string& named, file_identity& folder, file_name& name) {
  const std::string path = final_target(named);
  const std::size_t slash = path.rfind('/');
  name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return false;
  return identity_of(slash == std::string::npos ? "." : path.substr(0, slash + 1), folder);
}
#endif

// A protected file, or, for a path that named no file yet, the place where it would be made. A
// file that may be appended to is protected only from being written afresh.
struct protected_file {
  file_identity id;
  bool appendable = false;
};
struct future_file {
  file_identity folder;
  file_name name;
  bool appendable = false;
};

std::vector<protected_file>& protected_files() {
  static std::vector<protected_file> files;
  return files;
}

std::vector<future_file>& protected_places() {
  static std::vector<future_file> places;
  return places;
}

bool is_protected(const std::string& path, file_handle::mode m) {
  const bool appending = m == file_handle::mode::append;
  file_identity id;
  if (!protected_files().empty() && identity_of(path, id)) {
    for (const protected_file& p : protected_files()) {
      if (p.id == id && !(appending && p.appendable)) return true;
    }
  }
  future_file place;
  if (!protected_places().empty() && place_of(path, place.folder, place.name)) {
    for (const future_file& p : protected_places()) {
      if (p.folder == place.folder && same_name(p.name, place.name) &&
          !(appending && p.appendable)) {
        return true;
      }
    }
  }
  return false;
}

void protect(const std::string& path, bool appendable) {
  file_identity id;
  if (identity_of(path, id)) {
    protected_files().push_back({id, appendable});
    return;
  }
  future_file place;
  place.appendable = appendable;
  if (place_of(path, place.folder, place.name)) protected_places().push_back(std::move(place));
}

}  // namespace

void protect_from_overwrite(const std::string& path) { protect(path, false); }

void protect_from_rewrite(const std::string& path) { protect(path, true); }

void clear_overwrite_protection() {
  protected_files().clear();
  protected_places().clear();
}

namespace {

// Locks: on POSIX an open-file-description lock over the whole file (l_len 0 reaches past
// any end), which goes with the last descriptor of the open file, also when the process is
// killed; it is of the family of record locks that other dBASE programs and Wine take. On
// Windows LockFileEx over every possible byte.
enum class lock_try { taken, busy, failed };

#ifdef _WIN32
lock_try try_lock(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (h == INVALID_HANDLE_VALUE) return lock_try::failed;
  OVERLAPPED whole{};
  if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                 &whole)) {
    return lock_try::taken;
  }
  return GetLastError() == ERROR_LOCK_VIOLATION ? lock_try::busy : lock_try::failed;
}

// Windows lets a lock go at the close only "when resources allow": it is let go at once.
void release_lock(int fd) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  OVERLAPPED whole{};
  if (h != INVALID_HANDLE_VALUE) UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
}

#else
lock_try try_lock(int fd) {
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  whole.l_start = 0;
  whole.l_len = 0;
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &whole) == 0) return lock_try::taken;
    if (errno == EAGAIN || errno == EACCES) return lock_try::busy;
    if (errno != EINTR) return lock_try::failed;
  }
}

// The lock goes with the descriptor's close.
void release_lock(int) {}

#endif

// The open file and the file the path names are one, under any name: device and inode, or on
// Windows volume serial and file index.
bool same_file_as_path(int fd, const std::string& path) {
  file_identity mine, named;
  return identity_of_descriptor(fd, mine) && identity_of(path, named) && mine == named;
}

}  // namespace

bool file_handle::open(const std::string& path, mode m) {
  close();
  created_ = false;
  failure_ = open_failure::other;
  if (injected_fault()) return false;
  // Writing afresh or appending to one of the run's own files would destroy it.
  if ((m == mode::write_truncate || m == mode::append) && is_protected(path, m)) {
    errno = EEXIST;
    return false;
  }
  bool created = false;
  made_at_.clear();
  int fd = host_open(path, m, created, made_at_);
  if (fd < 0) {
    if (errno == ENOENT) failure_ = open_failure::no_such_file;
    if (errno == EEXIST) failure_ = open_failure::file_exists;
    return false;
  }
  host_stat st;
  // A directory is not a file: opening one is the same failure as a missing file.
  if (host_fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return false;
  }
  created_ = created;
  fd_ = fd;
  owned_ = true;
  failure_ = open_failure::none;
  return true;
}

long file_handle::read(void* buffer, std::size_t n) {
  if (fd_ < 0 || injected_fault()) return -1;
  for (;;) {
    ssize_t got = ::read(fd_, buffer, n);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

long file_handle::read_fully(void* buffer, std::size_t n) {
  unsigned char* into = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < n) {
    const long got = read(into + done, n - done);
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long>(done);
}

bool file_handle::write(const void* data, std::size_t n) {
  stored_ = 0;
  if (fd_ < 0 || injected_fault()) return false;
  const char* p = static_cast<const char*>(data);
  while (stored_ < n) {
    ssize_t put = ::write(fd_, p + stored_, n - stored_);
    // A stop signal ends a wait for a pipe or a terminal.
    if (put < 0 && errno == EINTR && stop_signal() == 0) continue;
    if (put <= 0) return false;
    stored_ += static_cast<std::size_t>(put);
  }
  return true;
}

bool file_handle::seek(std::uint64_t offset) {
  if (fd_ < 0 || injected_fault()) return false;
  return host_seek(fd_, offset);
}

bool file_handle::status(file_status& out) {
  if (fd_ < 0 || injected_fault()) return false;
  host_stat st;
  if (host_fstat(fd_, &st) != 0) return false;
  out.regular = S_ISREG(st.st_mode);
  out.size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

bool file_handle::truncate(std::uint64_t size) {
  if (fd_ < 0 || injected_fault()) return false;
  return host_truncate(fd_, size);
}

bool file_handle::close() {
  if (fd_ < 0) return true;
  int fd = std::exchange(fd_, -1);
  bool fault = injected_fault();
  if (!owned_) return !fault;
  if (std::exchange(locked_, false)) release_lock(fd);
  bool closed = ::close(fd) == 0;
  return closed && !fault;
}

bool file_handle::lock(long wait_ms) {
  if (fd_ < 0 || injected_fault()) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  // The wait polls: a blocking wait has no limit on either host. Short pauses at first, since
  // the run that holds the lock is most often about to let it go.
  long pause_ms = 1;
  for (;;) {
    check_stop();
    switch (try_lock(fd_)) {
      case lock_try::taken:
        locked_ = true;
        return true;
      case lock_try::failed:
        return false;
      case lock_try::busy:
        break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    const long left =
        static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count());
    pause_for_ms(pause_ms < left ? pause_ms : left);
    if (pause_ms < 32) pause_ms *= 2;
  }
}

bool file_handle::is_at(const std::string& path) {
  if (fd_ < 0 || injected_fault()) return false;
  return same_file_as_path(fd_, path);
}

bool file_handle::remove_and_close(const std::string& named) {
  if (fd_ < 0) return false;
  // A file made through a link goes, and the link stays as it was found.
  const std::string& path = made_at_.empty() ? named : made_at_;
#ifdef _WIN32
  // Windows removes no file that is open: the handle goes first.
  const bool closed = close();
  return remove_file(path) && closed;
#else
  const bool removed = remove_file(path);
  return close() && removed;
#endif
}

bool remove_file(const std::string& path) {
  if (injected_fault()) return false;
  return host_unlink(path) == 0;
}

bool is_special_file(const std::string& path) {
  host_stat st;
  return host_stat_path(path, &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

void pause_for_ms(long ms) {
  if (ms <= 0) return;
#ifdef _WIN32
  Sleep(static_cast<DWORD>(ms));
#else
  timespec left{ms / 1000, (ms % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR && stop_signal() == 0) {
  }
#endif
}

out_stream::~out_stream() {
  // Unwinding after a fatal error: write out what is left; the run already reports a failure.
  close();
}

void out_stream::attach(file_handle f) {
  used_ = 0;
  ok_ = true;
  file_ = std::move(f);
}

void out_stream::reset() {
  used_ = 0;
  ok_ = true;
}

void out_stream::put_raw(const char* data, std::size_t n) {
  while (n > 0) {
    if (used_ == capacity) flush();
    std::size_t room = capacity - used_;
    std::size_t take = n < room ? n : room;
    std::memcpy(buffer_ + used_, data, take);
    used_ += take;
    data += take;
    n -= take;
  }
}

void out_stream::write(const char* data, std::size_t n) {
  // A short text (a progress counter, say) with room for each byte twice goes in byte by byte:
  // cheaper than a search for line feeds and a copy.
  constexpr std::size_t short_text = 16;
  if (n <= short_text && capacity - used_ >= 2 * short_text) {
    // Locals, not the members: a byte stored into the buffer could otherwise be taken to change
    // them, and they would be read again for every byte.
    const bool dos_text = dos_text_;
    char* out = buffer_ + used_;
    for (std::size_t i = 0; i < n; ++i) {
      const char c = data[i];
      if (dos_text && c == '\n') *out++ = '\r';
      *out++ = c;
    }
    used_ = static_cast<std::size_t>(out - buffer_);
    return;
  }
  if (!dos_text_) {
    put_raw(data, n);
    return;
  }
  // Text stream: every LF goes out as CR LF.
  const char* end = data + n;
  while (data < end) {
    const char* lf = static_cast<const char*>(std::memchr(data, '\n', end - data));
    if (lf == nullptr) {
      put_raw(data, end - data);
      return;
    }
    put_raw(data, lf - data);
    put_raw("\r\n", 2);
    data = lf + 1;
  }
}

void out_stream::write_native(std::string_view s) {
#ifdef _WIN32
  // Windows' own text files and consoles end a line with CR LF, as the DOS streams do.
  const bool crlf = true;
#else
  const bool crlf = false;
#endif
  if (!crlf) {
    put_raw(s.data(), s.size());
    return;
  }
  for (std::size_t lf; (lf = s.find('\n')) != std::string_view::npos; s.remove_prefix(lf + 1)) {
    put_raw(s.data(), lf);
    put_raw("\r\n", 2);
  }
  put_raw(s.data(), s.size());
}

void out_stream::print(const char* format, ...) {
  char local[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(local, sizeof local, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof local) {
    write(local, static_cast<std::size_t>(n));
    return;
  }
  std::vector<char> big(static_cast<std::size_t>(n) + 1);
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  write(big.data(), static_cast<std::size_t>(n));
}

bool out_stream::flush() {
  if (used_ > 0) {
    if (!file_.write(buffer_, used_)) ok_ = false;
    used_ = 0;
  }
  return ok_;
}

bool out_stream::close() {
  if (!file_.is_open()) {
    used_ = 0;
    return ok_;
  }
  bool flushed = flush();
  bool closed = file_.close();
  return flushed && closed;
}

int dos_text_reader::next_raw() {
  if (used_ == filled_) {
    if (ended_) return -1;
    long got = file_.read(buffer_, sizeof buffer_);
    if (got <= 0) {
      ended_ = true;
      if (got < 0) failed_ = true;
      return -1;
    }
    used_ = 0;
    filled_ = got;
  }
  return buffer_[used_++];
}

int dos_text_reader::next() {
  int c;
  if (pending_ != -2) {
    c = std::exchange(pending_, -2);
  } else {
    c = next_raw();
  }
  if (c == 0x1A) {
    ended_ = true;
    used_ = filled_;
    return -1;
  }
  if (c == '\r') {
    int after = next_raw();
    if (after == '\n') return '\n';
    pending_ = after;
  }
  return c;
}

bool dos_text_reader::read_line(char* out, int size) {
  int n = 0;
  while (n < size - 1) {
    int c = next();
    if (c < 0) break;
    out[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  out[n] = '\0';
  if (failed_) return false;
  return n > 0;
}

long block_reader::read(void* out, std::size_t n) {
  // Most reads lie within the block already read: one copy of all n bytes.
  if (filled_ - used_ >= n) {
    std::memcpy(out, buffer_ + used_, n);
    used_ += n;
    return static_cast<long>(n);
  }
  unsigned char* dest = static_cast<unsigned char*>(out);
  std::size_t done = 0;
  while (done < n) {
    if (used_ == filled_) {
      long got = file_.read(buffer_, sizeof buffer_);
      if (got < 0) return -1;
      if (got == 0) break;
      used_ = 0;
      filled_ = static_cast<std::size_t>(got);
    }
    std::size_t take = filled_ - used_;
    if (take > n - done) take = n - done;
    std::memcpy(dest + done, buffer_ + used_, take);
    used_ += take;
    done += take;
  }
  return static_cast<long>(done);
}

calendar_date local_date() {
#ifdef _WIN32
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
#else
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
#endif
}

calendar_time utc_time() {
#ifdef _WIN32
  SYSTEMTIME now;
  GetSystemTime(&now);
  return {{now.wYear, now.wMonth, now.wDay}, now.wHour, now.wMinute, now.wSecond};
#else
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return {{utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday}, utc.tm_hour, utc.tm_min, utc.tm_sec};
#endif
}

std::string& tmp_dir_path(const char* variable, std::string& prefix) {
  prefix = environment_text(variable).value_or("");
  if (prefix.empty()) return prefix;
#ifdef _WIN32
  // The DOS form: a backslash is appended unless the value already ends in one or in a colon, a
  // drive name such as "B:" standing for that drive's current directory. A forward slash does
  // not count here, so "C:\TMP/" still gets its backslash.
  if (prefix.back() != '\\' && prefix.back() != ':') prefix += '\\';
#else
  // On this host the separator is "/"; a value that already ends in one keeps it.
  if (prefix.back() != '/') prefix += '/';
#endif
  return prefix;
}

}  // namespace logxfer
