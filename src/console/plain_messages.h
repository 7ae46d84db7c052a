// The second error road, that of the options (--adif, --adx, --help, --version): one plain line
// on the error stream, "logxfer: cannot open ZQ.DAT: No such file or directory", and status 1;
// no banner, no escape sequences, no usage text. The parts shared with the runs without options
// (opening the station log, loading the area table) still report through fatal_usage; a run of
// an option turns those reports into the same kind of line.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"

namespace logxfer {

// What fail_plainly carries to the end of the run: the line without the program's name.
struct plain_error {
  std::string text;
};

[[noreturn]] void fail_plainly(std::string text);

// The plain line for a report of fatal_usage, with the system's reason where a file operation
// failed: "Can't open " and ZQ.DAT become "cannot open ZQ.DAT: No such file or directory".
std::string plain_text_of(const fatal_error& error);

// "logxfer: " and the text as one line on the error stream, written out at once.
void show_plain_line(std::string_view text);

}  // namespace logxfer
