#include "console/plain_messages.h"

#include <cstring>

#include "host/dos_io.h"

namespace logxfer {

namespace {

// The reports of fatal_usage that an option's run can meet, in plain words. A file operation's
// report names the file and the system's reason.
struct plain_wording {
  std::string_view message;
  const char* text;
  bool names_file;
};
constexpr plain_wording plain_wordings[] = {
    {message::cant_open_input, "cannot open ", true},
    {message::cant_read_input, "cannot read ", true},
    {message::cant_open, "cannot open ", true},
    {message::cant_read, "cannot read ", true},
    {message::cant_write, "cannot write ", true},
    {message::cant_create, "cannot create ", true},
    {message::file_close_error, "cannot close ", true},
    {message::file_write_err, "cannot write the database", false},
    {message::too_many_data, "too many entries in the area table (at most 7,999)", false},
    {message::memory_allocation_error, "not enough memory for the area table", false},
};

}  // namespace

void fail_plainly(std::string text) { throw plain_error{std::move(text)}; }

std::string plain_text_of(const fatal_error& error) {
  for (const plain_wording& w : plain_wordings) {
    if (error.message != w.message) continue;
    std::string text = w.text;
    if (!w.names_file) return text;
    text += error.name;
    if (error.error_number != 0) text.append(": ").append(std::strerror(error.error_number));
    return text;
  }
  // Not met by an option's run; said as the positional runs say it, without the decoration.
  return error.message + error.name;
}

void show_plain_line(std::string_view text) {
  // A plain line, with this host's own line end: nothing of the PC-9801 console here.
  std_err().write_native("logxfer: ");
  // Paths in the text are shown as the status lines show them: on Windows in the bytes of the
  // ANSI code page.
  std_err().write_native(code_page_spelling(std::string(text)));
  std_err().write_native("\n");
  std_err().flush();
}

}  // namespace logxfer
