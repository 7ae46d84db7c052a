// SPDX-License-Identifier: MIT
// Everything the converter shows apart from the converted text: the banner, the status lines,
// the progress counters and the usage text, all on the error stream with the PC-9801 console's
// escape sequences; fatal_usage, the program's one error exit, and the catalogue of its messages;
// the plain one-line errors of the option runs.
#pragma once

#include <string>
#include <string_view>

#include "host/dos_io.h"

namespace logxfer {

// What an option run's plain line puts behind a message's plain wording: nothing, the name the
// report gives (when it is not empty), or the name and the system's reason (errno as it stood).
enum class plain_tail { nothing, name, name_and_reason };

// One message of the fatal-error exit, in both of its wordings. `dos` is what a run without
// options shows in the usage text's message field, directly before the name; `plain` is how an
// option run's one-line error begins, "cannot open" in "logxfer: cannot open ZQ.DAT: No such
// file or directory". The constructor takes all three, so an entry without its plain wording
// does not compile.
struct fatal_message {
  consteval fatal_message(const char* dos_text, const char* plain_text, plain_tail then)
      : dos(dos_text), plain(plain_text), tail(then) {
    if (plain_text == nullptr || *plain_text == '\0') throw "a message needs its plain wording";
  }
  const char* dos;
  const char* plain;
  plain_tail tail;
};

// What fatal_usage carries to the end of the run: the message, the name it reports (a path or
// nothing), and errno as it stood, the system's reason, which the plain lines quote.
struct fatal_error {
  const fatal_message* message = nullptr;
  std::string name;
  int error_number = 0;
  // The name an option run's line gives where the DOS wording gives none (a write of the
  // database's records or header, "File write err"); empty: the same as name.
  std::string plain_name;
};

// The single error exit: ends the run with the message and the name, status 1; a run without
// options shows them in the usage text, an option run in one plain line.
[[noreturn]] void fatal_usage(const fatal_message& message, std::string_view name);
// The same for a message that a run without options shows with name, and an option run's line
// with plain_name.
[[noreturn]] void fatal_usage(const fatal_message& message, std::string_view name,
                              std::string_view plain_name);

// An error that only an option run can meet (a wrong option count, a conversion that the host
// cannot make): its plain line, without the program's name, composed where it is found.
struct plain_error {
  std::string text;
};
[[noreturn]] void fail_plainly(std::string text);

// The plain line of a fatal_usage report: "cannot open ZQ.DAT: No such file or directory".
std::string plain_text_of(const fatal_error& error);

// "logxfer: " and the text as one line on the error stream with this host's line end, written
// out at once: an option run's error line or its summary.
void show_plain_line(std::string_view text);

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

// The messages of fatal_usage. In the DOS wording a message that a name follows ends with a
// blank; "File write err" has none, and the new area text file's path follows it directly.
namespace message {
// Not 1 to 4 arguments: the usage text alone, its message field empty. The options count their
// paths themselves and never meet it.
inline constexpr fatal_message wrong_argument_count{
    "", "wrong number of arguments; see 'logxfer --help'", plain_tail::nothing};
// The station log: it cannot be opened, or a read of it fails.
inline constexpr fatal_message cant_open_input{"Can't open input file => ", "cannot open",
                                               plain_tail::name_and_reason};
inline constexpr fatal_message cant_read_input{"Can't read input file => ", "cannot read",
                                               plain_tail::name_and_reason};
// Any other file: the area table, the long-callsign log, the new area text file, the database.
inline constexpr fatal_message cant_open{"Can't open ", "cannot open", plain_tail::name_and_reason};
inline constexpr fatal_message cant_read{"Can't read ", "cannot read", plain_tail::name_and_reason};
inline constexpr fatal_message cant_write{"Can't write ", "cannot write",
                                          plain_tail::name_and_reason};
inline constexpr fatal_message file_close_error{"File close error ", "cannot close",
                                                plain_tail::name_and_reason};
// A record, the end-of-file mark or the header of the database (no name), or the new area text
// file (its path).
inline constexpr fatal_message file_write_err{"File write err", "cannot write",
                                              plain_tail::name_and_reason};
// The database could not be made, or its template not written.
inline constexpr fatal_message cant_create{"Can't create ", "cannot create",
                                           plain_tail::name_and_reason};
// A database that is there could not be opened for update (read-only, a folder): the DOS
// program then tried to create it, and said so; the plain line says what failed.
inline constexpr fatal_message cant_update{"Can't create ", "cannot update",
                                           plain_tail::name_and_reason};
// A record that the database's 32-bit record count could not hold (shown without a name in a
// run without options, with the database's in an option run's line).
inline constexpr fatal_message record_count_full{
    "File write err", "no room for another record in the 32-bit record count of", plain_tail::name};
// A file at the database's path that is not a plain file of HAMLOG records.
inline constexpr fatal_message not_a_hamlog_database{"Not a HAMLOG database ",
                                                     "not a HAMLOG database:", plain_tail::name};
// The area table's storage.
inline constexpr fatal_message memory_allocation_error{
    "Memory allocation error", "not enough memory for the area table", plain_tail::nothing};
inline constexpr fatal_message too_many_data{"Too many data.  max \"8000\"",
                                             "too many entries in the area table (at most 7,999)",
                                             plain_tail::nothing};
}  // namespace message

// The name that cant_write reports when standard output fails.
inline constexpr const char* standard_output_name = "standard output";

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
