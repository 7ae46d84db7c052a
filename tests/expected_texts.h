// What the converter writes on the error stream, as the bytes arrive: the banner, the usage
// text with a message and a name, status lines, progress counters and the closing text, all in
// DOS text form.
#pragma once

#include <cstdio>
#include <string>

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

inline std::string counters(long first, long last) {
  std::string out;
  char one[32];
  for (long i = first; i <= last; ++i) {
    std::snprintf(one, sizeof one, "\x1b[6D%6ld", i);
    out += one;
  }
  return out;
}

inline std::string counter_line(const std::string& label, const std::string& path) {
  return dos("\x1b[42m " + label + path + " \x1b[m\n\t");
}

inline std::string status_line(const std::string& label, const std::string& path) {
  const char* colour = label == "Create: " ? "\x1b[45m " : "\x1b[42m ";
  return dos(colour + label + path + " \x1b[m\n\n");
}

}  // namespace logxfer::testing
