// SPDX-License-Identifier: MIT
// The host layer: every file operation of the program passes through here and nowhere else.
// It keeps the old program's DOS conventions on this host: text streams write each LF as CR LF
// and read CR LF as LF up to the first Ctrl-Z; binary files are never translated. One fault seam
// counts every operation so that a test can make the Nth one fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace logxfer {

// The fault seam. Every open, read, write, seek, flush, close, remove, lock, truncation and
// question put to an open file counts as one operation; when fail_at is N > 0, operation N
// fails, and with fail_onward every one after it.
struct io_fault_plan {
  long fail_at = 0;
  bool fail_onward = false;
  long ops_seen = 0;
};
io_fault_plan& io_faults();

// What fstat tells of an open file.
struct file_status {
  bool regular = false;  // a plain file: no directory, FIFO, device or socket
  std::uint64_t size = 0;
};

// A plain file handle, binary, without buffering. Every result is reported to the caller. Nothing
// is written through a file opened to be read, so closing one cannot lose anything: its callers
// pass that result over.
class file_handle {
 public:
  enum class mode {
    read,            // existing file, reading only; a directory is refused
    write_truncate,  // created or emptied, writing only; created() tells which
    append,          // created when missing, every write at the end
    update,          // existing file, reading and writing, neither created nor truncated
    create_new,      // reading and writing, created here; fails when the path exists, but
                     // for a link to nothing, whose target is created
  };
  // Why the last open failed.
  enum class open_failure { none, no_such_file, file_exists, other };

  file_handle() = default;
  ~file_handle();
  file_handle(const file_handle&) = delete;
  file_handle& operator=(const file_handle&) = delete;

  // Wraps one of the standard streams; closing it does not close the descriptor.
  static file_handle standard(int fd);
  static file_handle standard_output();
  static file_handle standard_error();
  file_handle(file_handle&& other) noexcept;
  file_handle& operator=(file_handle&& other) noexcept;

  bool open(const std::string& path, mode m);
  bool is_open() const { return fd_ >= 0; }
  // True when the last open made a new file where the path named nothing, of any kind: only
  // such a file is the run's own to remove again.
  bool created() const { return created_; }
  open_failure failure() const { return failure_; }

  // Reads up to n bytes: the count delivered, 0 at the end of the file, -1 on an error.
  long read(void* buffer, std::size_t n);
  // Reads until n bytes are in or the file ends: the count delivered, fewer than n only at the
  // end of the file, -1 on an error.
  long read_fully(void* buffer, std::size_t n);
  // Writes n bytes; false unless every byte was stored.
  bool write(const void* data, std::size_t n);
  bool seek(std::uint64_t offset);
  bool status(file_status& out);
  // Cuts the file to size bytes.
  bool truncate(std::uint64_t size);
  bool close();

  // Takes an exclusive lock on the whole file, held until the handle is closed (or its process
  // ends), waiting at most wait_ms milliseconds while another handle holds one. False when the
  // lock was not taken. A stop signal ends the wait (run_stopped). Other runs of this program
  // wait for it. On POSIX a program that takes
  // no lock is not stopped by it; on Windows no other handle can read or write the file
  // meanwhile.
  bool lock(long wait_ms);
  // The same for a lock that other readers may hold too, on a file open for reading: a reader
  // waits for a run that holds the whole lock, and such a run for every reader.
  bool lock_shared(long wait_ms);
  // True when path names the file this handle has open: the same file, not merely the same name.
  bool is_at(const std::string& path);
  // Removes the file, which path names (the file this handle made through a link, when it made
  // one: the link stays), and closes the handle. Where the system allows it the
  // file goes while the handle still holds its lock, so that no one waiting for the lock takes
  // it up in between. False when the removal or the close failed.
  bool remove_and_close(const std::string& path);

 private:
  bool take_lock(long wait_ms, bool exclusive);

  int fd_ = -1;
  bool owned_ = true;
  bool created_ = false;
  bool locked_ = false;
  open_failure failure_ = open_failure::none;
  std::string made_at_;  // the file made through a link at the path, where the link leads
};

bool remove_file(const std::string& path);

// True when the path names something that is neither a plain file nor a directory: a FIFO, a
// device, a socket.
bool is_special_file(const std::string& path);

// Waits, without a busy loop; a stop signal ends the wait early.
void pause_for_ms(long ms);

// The files a run reads and updates are never written over by the files it writes afresh or
// appends to: once protected, a path that names the same existing file (under any name) cannot
// be opened with mode::write_truncate or mode::append. A path that names no file yet protects
// the place where it would be made: the same name in the same folder (in either case of letters
// on Windows).
void protect_from_overwrite(const std::string& path);
// The same for a file that is only ever appended to (the long-callsign log): it cannot be opened
// with mode::write_truncate, and mode::append opens it.
void protect_from_rewrite(const std::string& path);
// Forgets every protected file: a new run starts with none.
void clear_overwrite_protection();

// True when the path names a protected file, or the place of one not yet made.
bool is_protected_from_overwrite(const std::string& path);

// A file written whole or not at all is written under a temporary name beside its place and
// then renamed into it. create_file_beside makes that file: in target's folder, named target's
// name with ".PID-N.tmp" behind it, N counting up past names already taken; temp_path gets its
// path. rename_file puts it in place, replacing what to named; refused (EEXIST) when to is a
// protected file.
bool create_file_beside(const std::string& target, file_handle& f, std::string& temp_path);
bool rename_file(const std::string& from, const std::string& to);

// True when the path names a directory.
bool is_directory(const std::string& path);
// True when the path names anything at all: a question about a name, which, like the two
// above, the fault seam does not count.
bool path_exists(const std::string& path);

// A buffered output stream over a file handle. Text streams write every LF byte as CR LF; binary
// streams write bytes unchanged. A failed write is remembered: ok() stays false from then on.
class out_stream {
 public:
  explicit out_stream(bool dos_text) : dos_text_(dos_text) {}
  out_stream(const out_stream&) = delete;
  out_stream& operator=(const out_stream&) = delete;
  ~out_stream();

  file_handle& file() { return file_; }
  void attach(file_handle f);

  void write(const char* data, std::size_t n);
  void write(std::string_view s) { write(s.data(), s.size()); }
  // Writes text with this host's own line ends, whatever the stream's kind: each LF as it stands
  // on POSIX, as CR LF on Windows. For the texts that follow today's conventions (help, plain
  // messages) rather than DOS's.
  void write_native(std::string_view s);
  // One formatted write, as the old program's printf-style calls did.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Hands everything buffered to the file; false when any write so far failed.
  bool flush();
  // Flushes, then closes the file; false when anything failed.
  bool close();
  bool ok() const { return ok_; }
  // Forgets buffered bytes and a remembered failure (a new run over the same standard stream).
  void reset();

  // True when a write of n bytes goes into the buffer whole, whatever they are (in a text
  // stream each might be an LF), without a write of the file.
  bool holds(std::size_t n) const { return capacity - used_ >= (dos_text_ ? 2 * n : n); }
  // The bytes taken in and not yet handed to the file.
  std::size_t buffered() const { return used_; }
  // Forgets the buffered bytes from the first n on: they never reach the file.
  void keep_only(std::size_t n) {
    if (n < used_) used_ = n;
  }

 private:
  void put_raw(const char* data, std::size_t n);

  static constexpr std::size_t capacity = 1 << 16;
  bool dos_text_;
  bool ok_ = true;
  file_handle file_;
  std::size_t used_ = 0;
  char buffer_[capacity];
};

// Reads a text file the way a DOS text stream does: CR LF becomes LF, a lone CR stays, and the
// first Ctrl-Z (0x1A) ends the file.
class dos_text_reader {
 public:
  explicit dos_text_reader(file_handle& f) : file_(f) {}

  // Reads one line as the C library's fgets does: up to and including the next LF, at most
  // size - 1 characters, then a terminating zero byte. False when nothing was left to read or a
  // read failed; failed() tells the two apart.
  bool read_line(char* out, int size);
  bool failed() const { return failed_; }

 private:
  int next_raw();  // one byte of the file, -1 at its end or on an error
  int next();      // one character after the text translation, -1 at the end

  file_handle& file_;
  unsigned char buffer_[1 << 14];
  long used_ = 0;
  long filled_ = 0;
  int pending_ = -2;  // a byte read ahead after a CR; -2 when none
  bool ended_ = false;
  bool failed_ = false;
};

// Reads a binary file in large blocks while handing it out in pieces of any size.
class block_reader {
 public:
  explicit block_reader(file_handle& f) : file_(f) {}
  // Fills up to n bytes: the count delivered (fewer than n only at the end of the file), or -1
  // when a read of the file failed.
  long read(void* out, std::size_t n);

 private:
  file_handle& file_;
  unsigned char buffer_[1 << 16];
  std::size_t used_ = 0;
  std::size_t filled_ = 0;
};

struct calendar_date {
  int year;   // e.g. 2026
  int month;  // 1 to 12
  int day;    // 1 to 31
};
// Today's date in local time.
calendar_date local_date();

struct calendar_time {
  calendar_date date;
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 60
};
// The time now in UTC.
calendar_time utc_time();

// The directory prefix for a file in the directory an environment variable names: empty when
// the variable is unset or empty, otherwise its value ending in this host's path separator.
// Fills prefix with it and returns prefix; a string that has the room already takes no memory.
std::string& tmp_dir_path(const char* variable, std::string& prefix);

// Paths as the program holds them: on POSIX the system's bytes, unchanged; on Windows UTF-8,
// which spells every name the system's UTF-16 can hold. Every open, remove and look-up on
// Windows passes the path to the system's wide functions.
std::string utf8_from_utf16(std::u16string_view text);
// Bytes that are not UTF-8 become U+FFFD, one for each byte.
std::u16string utf16_from_utf8(std::string_view text);
#ifdef _WIN32
std::string utf8_from_wide(std::wstring_view text);
std::wstring wide_from_utf8(std::string_view text);
#endif

// A path in the bytes of the system's code page, as the error stream shows it and as the old
// program saw it: on Windows the ANSI code page (932, Shift JIS, on a Japanese system), with "?"
// for a character that it cannot spell; on POSIX the path itself, not even copied.
#ifdef _WIN32
std::string code_page_spelling(const std::string& path);
#else
inline const std::string& code_page_spelling(const std::string& path) { return path; }
#endif

// The value of an environment variable, nullopt when it is not set; on Windows read as UTF-16
// and held as UTF-8 like every path.
std::optional<std::string> environment_text(const char* variable);

}  // namespace logxfer
