// SPDX-License-Identifier: MIT
// What the converter writes on the error stream, as the bytes arrive there: the banner and the
// usage text spelled out in full, the status lines and progress counters made from the program's
// own formats (a test of their bytes states those once, in console_texts_test.cpp), the closing
// text. Everything the DOS text stream writes has its LF as CR LF.
#pragma once

#include <cstdio>
#include <string>

#include "console/console.h"

namespace logxfer::testing {

// A text as the DOS text stream writes it: every LF as CR LF.
inline std::string dos(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline std::string banner() {
  return dos(
      "\x1b[>5h\x1b[2J        \x1b[46m LOGXFER.EXE 3.26 \x1b[47m    ZQ to TXT/HAMLOG   92/10/21 "
      "Velmoranthi \x1b[m\n\n");
}

inline std::string usage(const std::string& message, const std::string& name) {
  return dos(
      "\n\a  \x1b[4m Usage\x1b[m     (p=pass)\n\n"
      "    LOGXFER p\\ZQ_f_name                                           (out=con)\n"
      "    LOGXFER p\\ZQ_f_name                      > p\\ZQ_txt_f_name\n\n"
      "    LOGXFER p\\ZQ_f_name p\\ALLJA.TXT(DAT/DBF)                      (out=con)\n"
      "    LOGXFER p\\ZQ_f_name p\\ALLJA.TXT(DAT/DBF) > p\\HAMLOG_txt_f_name\n\n"
      "    LOGXFER p\\ZQ_f_name p\\ALLJA.TXT(DAT/DBF) p\\MOULOG.DBF\n"
      "    LOGXFER p\\ZQ_f_name p\\ALLJA.TXT(DAT/DBF) p\\MOULOG.DBF p\\new_ALLJA.TXT\n\n"
      "    \x1b[45m" +
      message + name + "\x1b[m\x1b[>5l\n\n");
}

inline std::string closing() { return dos("\x1b[>5l\n"); }

// A status line with its path, as it arrives: status_line(status::read, "ALLJA.TXT").
inline std::string status_line(const char* format, const std::string& path) {
  const int n = std::snprintf(nullptr, 0, format, path.c_str());
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, path.c_str());
  text.pop_back();
  return dos(text);
}

// The progress counters first to last, one after the other; nothing when last < first.
inline std::string counters(long first, long last) {
  std::string out;
  char one[32];
  for (long i = first; i <= last; ++i) {
    std::snprintf(one, sizeof one, progress_format, i);
    out += one;
  }
  return out;
}

// The end of a counter line, as the DOS text stream writes it.
inline const std::string end_of_counters = dos(progress_line_end);

// What loading an area table of n entries shows: its status line and its counters, which start
// at 0 for the text form and at 1 for the dBASE form.
inline std::string table_lines(const std::string& path, long entries) {
  return status_line(status::read, path) + counters(0, entries) + end_of_counters;
}
inline std::string dbase_table_lines(const std::string& path, long entries) {
  return status_line(status::read, path) + counters(1, entries) + end_of_counters;
}

// What appending n records to a database shows: its status line and counters 1 to n.
inline std::string append_lines(const std::string& path, long records) {
  return status_line(status::append, path) + counters(1, records) + end_of_counters;
}

}  // namespace logxfer::testing
