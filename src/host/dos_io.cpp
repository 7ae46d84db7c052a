// SPDX-License-Identifier: MIT
// The host layer's portable part: the fault seam, the protection of the run's own files, and the
// buffered streams over a file handle (DOS text out and in, binary blocks in). The system calls
// are written once for each system, in dos_io_posix.cpp and dos_io_windows.cpp.
#include "host/dos_io.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "host/host_process.h"
#include "host/host_system.h"

namespace logxfer {

io_fault_plan& io_faults() {
  static io_fault_plan plan;
  return plan;
}

// Counts one file operation; true when the fault plan says this one must fail.
bool injected_fault() {
  io_fault_plan& plan = io_faults();
  ++plan.ops_seen;
  if (plan.fail_at <= 0) return false;
  bool fail = plan.fail_onward ? plan.ops_seen >= plan.fail_at : plan.ops_seen == plan.fail_at;
  if (fail) errno = EIO;
  return fail;
}

file_handle::~file_handle() { close(); }

file_handle file_handle::standard(int fd) {
  file_handle f;
  f.fd_ = fd;
  f.owned_ = false;
  return f;
}

file_handle file_handle::standard_output() { return standard(standard_output_descriptor); }

file_handle file_handle::standard_error() { return standard(standard_error_descriptor); }

file_handle::file_handle(file_handle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      owned_(other.owned_),
      created_(other.created_),
      locked_(std::exchange(other.locked_, false)),
      failure_(other.failure_),
      made_at_(std::move(other.made_at_)) {}

file_handle& file_handle::operator=(file_handle&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
    owned_ = other.owned_;
    created_ = other.created_;
    locked_ = std::exchange(other.locked_, false);
    failure_ = other.failure_;
    made_at_ = std::move(other.made_at_);
  }
  return *this;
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

bool file_handle::lock(long wait_ms) { return take_lock(wait_ms, true); }

bool file_handle::lock_shared(long wait_ms) { return take_lock(wait_ms, false); }

bool file_handle::take_lock(long wait_ms, bool exclusive) {
  if (fd_ < 0 || injected_fault()) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  // The wait polls: a blocking wait has no limit on either host. Short pauses at first, since
  // the run that holds the lock is most often about to let it go.
  long pause_ms = 1;
  for (;;) {
    check_stop();
    switch (try_lock(fd_, exclusive)) {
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

namespace {

// A protected file, or, for a path that named no file yet, the place where it would be made. A
// file that may be appended to is protected only from being written afresh.
struct protected_file {
  file_identity id;
  bool appendable = false;
};
struct future_file {
  file_identity folder;
  std::string name;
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

}  // namespace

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
  // A directory is not a file: opening one is the same failure as a missing file.
  if (host_is_directory(fd)) {
    host_close(fd);
    errno = EISDIR;
    return false;
  }
  created_ = created;
  fd_ = fd;
  owned_ = true;
  failure_ = open_failure::none;
  return true;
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

namespace {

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

bool is_protected_from_overwrite(const std::string& path) {
  return is_protected(path, file_handle::mode::write_truncate);
}

namespace {

// The process number of a file that create_file_beside made for the target (its last name, a
// dot, the number, a dash, a count, ".tmp"); 0 for any other name.
unsigned long temp_file_owner(std::string_view name, std::string_view target_name) {
  if (!name.starts_with(target_name) || !name.ends_with(".tmp")) return 0;
  name = name.substr(target_name.size(), name.size() - target_name.size() - 4);
  const std::size_t dash = name.find('-');
  if (name.size() < 4 || name[0] != '.' || dash == name.npos || dash < 2 || dash + 1 == name.size())
    return 0;
  unsigned long pid = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (i == dash) continue;
    if (name[i] < '0' || name[i] > '9' || (i < dash && pid > 0xFFFFFFFFul / 10)) return 0;
    if (i < dash) pid = pid * 10 + static_cast<unsigned long>(name[i] - '0');
  }
  return pid;
}

// The files that a run ended by force left beside the target: those of a process that no longer
// runs are removed, so that killed runs do not pile up beside a file.
void remove_left_temp_files(const std::string& target) {
#ifdef _WIN32
  const std::size_t cut = target.find_last_of("/\\:");
#else
  const std::size_t cut = target.rfind('/');
#endif
  const std::string folder = cut == target.npos ? "." : target.substr(0, cut + 1);
  const std::string name = cut == target.npos ? target : target.substr(cut + 1);
  if (name.empty()) return;
  const unsigned long own = process_id();
  for (const std::string& other : names_in_folder(folder)) {
    const unsigned long pid = temp_file_owner(other, name);
    if (pid != 0 && pid != own && !process_is_running(pid)) {
      remove_file(cut == target.npos ? other : folder + other);
    }
  }
}

}  // namespace

bool create_file_beside(const std::string& target, file_handle& f, std::string& temp_path) {
  remove_left_temp_files(target);
  const unsigned long pid = process_id();
  for (int n = 0; n < 100; ++n) {
    temp_path = target + "." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
    if (f.open(temp_path, file_handle::mode::create_new)) return true;
    if (f.failure() != file_handle::open_failure::file_exists) return false;
  }
  return false;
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
  if (holds(n)) {
    // Room for the text with every byte an LF: the runs between line feeds are copied straight
    // into the buffer, with no test of the room left (a record of many short lines).
    char* out = buffer_ + used_;
    for (;;) {
      const char* lf = static_cast<const char*>(std::memchr(data, '\n', end - data));
      const char* stop = lf == nullptr ? end : lf;
      std::memcpy(out, data, stop - data);
      out += stop - data;
      if (lf == nullptr) break;
      *out++ = '\r';
      *out++ = '\n';
      data = lf + 1;
    }
    used_ = static_cast<std::size_t>(out - buffer_);
    return;
  }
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
  if (!native_line_end_is_crlf) {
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

}  // namespace logxfer
