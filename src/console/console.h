// Everything the converter shows apart from the converted text: the banner, the status lines,
// the progress counters and the usage text, all on the error stream with the PC-9801 console's
// escape sequences, and fatal_usage, the program's one error exit.
#pragma once

#include <string>
#include <string_view>

#include "host/dos_io.h"

namespace logxfer {

// What fatal_usage carries to the end of the run: the message and the file name it names, and
// errno as it stood, the system's reason, which the options' plain error lines quote.
struct fatal_error {
  std::string message;
  std::string name;
  int error_number = 0;
};

// The single error exit: ends the run with the usage text, the message and the name, status 1.
[[noreturn]] void fatal_usage(std::string_view message, std::string_view name);

// The two standard streams, both DOS text streams.
out_stream& std_out();
out_stream& std_err();

// Status line formats; each takes one path for its "%s".
namespace status {
inline constexpr const char* read = "\x1b[42m Read:   %s \x1b[m\n\t";
inline constexpr const char* scramble = "\x1b[42m Scr.:   %s \x1b[m\n\n";
inline constexpr const char* sort = "\x1b[42m Sort:   %s \x1b[m\n\n";
inline constexpr const char* write = "\x1b[42m Write:  %s \x1b[m\n\t";
inline constexpr const char* create = "\x1b[45m Create: %s \x1b[m\n\n";
inline constexpr const char* append = "\x1b[42m Append: %s \x1b[m\n\t";
}  // namespace status

// One progress counter as the old program's format wrote it: six columns back, the count
// right-aligned in six columns. show_progress writes the same bytes without printf.
inline constexpr const char* progress_format = "\x1b[6D%6ld";
// Ends a counter line, whether counters were shown on it or not, and leaves one empty line.
inline constexpr const char* progress_line_end = "\n\n";

// The messages of fatal_usage, each shown in the usage text's message field directly before the
// name it reports: a path, or nothing. A message that a path follows ends with a blank.
namespace message {
// Not 1 to 4 arguments: the usage text alone, its message field empty.
inline constexpr const char* wrong_argument_count = "";
// The station log: it cannot be opened, or a read of it fails.
inline constexpr const char* cant_open_input = "Can't open input file => ";
inline constexpr const char* cant_read_input = "Can't read input file => ";
// Any other file: the area table, the long-callsign log, the new area text file, the database.
inline constexpr const char* cant_open = "Can't open ";
inline constexpr const char* cant_read = "Can't read ";
inline constexpr const char* cant_write = "Can't write ";
inline constexpr const char* file_close_error = "File close error ";
// A record, the end-of-file mark or the header of the database, or the new area text file.
inline constexpr const char* file_write_err = "File write err";
// The database could not be made, or its template not written.
inline constexpr const char* cant_create = "Can't create ";
// A file at the database's path that is not a plain file of HAMLOG records.
inline constexpr const char* not_a_hamlog_database = "Not a HAMLOG database ";
// The area table's storage.
inline constexpr const char* memory_allocation_error = "Memory allocation error";
inline constexpr const char* too_many_data = "Too many data.  max \"8000\"";
// The name that cant_write reports when standard output fails.
inline constexpr const char* standard_output = "standard output";
}  // namespace message

void show_banner();
void show_status_line(const char* format, const std::string& path);
// One progress counter: six columns back, the count right-aligned in six columns.
void show_progress(long count);
// Ends a progress counter's line and leaves one empty line.
void end_progress_line();

// Where a piece of work (loading the area table, writing it out) shows its status lines and
// progress counters: the error stream in a run, memory in a test or a fuzz target.
class progress_sink {
 public:
  virtual void status_line(const char* format, const std::string& path) = 0;
  virtual void progress(long count) = 0;
  virtual void end_progress_line() = 0;

 protected:
  ~progress_sink() = default;
};

// The error stream, through show_status_line, show_progress and end_progress_line.
progress_sink& console_progress();

// Shows nothing: the options' runs load the area table as the other runs do, without its
// console lines.
progress_sink& no_progress();

// The same texts kept in memory, as the program writes them: a line end is one LF.
class memory_progress final : public progress_sink {
 public:
  void status_line(const char* format, const std::string& path) override;
  void progress(long count) override;
  void end_progress_line() override;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The usage text with a message and a name, written out at once.
void show_usage(std::string_view message, std::string_view name);
// The last text of a complete run, which shows the cursor again; its result is the exit status.
int show_cursor_and_finish();

}  // namespace logxfer
