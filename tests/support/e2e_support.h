// SPDX-License-Identifier: MIT
// Runs the built logxfer binary in a fresh temporary directory and captures what it leaves:
// standard output, the error stream, the exit status and the files. Brings with it what every
// end-to-end test uses: the folder, the files, the expected console texts.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console_texts.h"
#include "files.h"
#include "temp_dir.h"

namespace logxfer::testing {

struct run_options {
  // Environment changes: a value sets the variable, nullopt removes it.
  std::map<std::string, std::optional<std::string>> env;
  // Where standard output or the error stream go instead of a pipe, e.g. "/dev/full".
  std::string stdout_path;
  std::string stderr_path;
  // Where standard input comes from instead of /dev/null: a file, or, when stdin_pipe is set,
  // a pipe that these bytes are written into.
  std::string stdin_path;
  std::optional<std::string> stdin_pipe;
  // A file size limit in bytes; 0 for none. SIGXFSZ stays at its default action, as a user's
  // shell leaves it, except under Wine, whose own process it would end.
  long file_size_limit = 0;
  // Standard streams the program starts without, as a script's ">&-" leaves them.
  bool close_stdin = false;
  bool close_stdout = false;
  bool close_stderr = false;
  // Run as an unprivileged user (nobody) when the tests run as root, so that permission bits
  // take effect; the directory must then be open to that user.
  bool unprivileged = false;
};

struct run_result {
  int status = -1;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

// The binary under test is the native build unless LOGXFER_E2E_BINARY names another, such as a
// cross-built logxfer.exe; LOGXFER_E2E_RUNNER, when set, is the program that runs it (wine64).
// True when that binary is a Windows program, which follows the DOS rules where they differ.
bool windows_target();

// A text with the line ends of the binary's own host, as the options' help and plain messages
// are written: LF as it stands for a POSIX binary, CR LF for a Windows one.
std::string native(const std::string& text);

// One line of an option run's error stream: "logxfer: " and the text, with the host's line end.
inline std::string plain_line(const std::string& text) { return native("logxfer: " + text + "\n"); }

// The ANSI code page that the program under Wine is given, as a Windows system of that language
// has it: 932 (Shift JIS) of a Japanese system, or 1252 of a western one, which spells no
// Japanese character. use_code_page sets the Unix locale Wine takes it from; for 932 that is
// ja_JP.UTF-8, compiled once per test run with localedef from the sources in Debian's package
// locales (it throws when that fails). For the native build it changes nothing.
enum class code_page { shift_jis_932, western_1252 };
void use_code_page(run_options& options, code_page page);

// The command line that runs logxfer with these arguments, the runner (wine64) first when
// there is one; and the name under which a variable reaches the program's environment (under
// Wine, TMP is set as WINETMP). For a test that starts the program itself.
std::vector<std::string> logxfer_command(const std::vector<std::string>& args);
std::string environment_name(const std::string& name);

// Runs logxfer with these arguments in the directory dir.
run_result run_logxfer(const std::string& dir, const std::vector<std::string>& args,
                       const run_options& options = {});

// Under Wine (windows_target()): a program of the Wine prefix run the way logxfer is, e.g.
// {"cmd", "/c", "dir", "/x"}.
run_result run_windows_command(const std::string& dir, const std::vector<std::string>& command);

// Under Wine: the 8.3 short name that Wine gives the file name in dir, as `dir /x` shows it;
// empty when the name has none of its own (it is a short name already).
std::string wine_short_name(const std::string& dir, const std::string& name);

// Under Wine: the Windows path of a POSIX path through drive Z:, which Wine maps to "/".
std::string wine_z_path(const std::string& posix_path);

// Under Wine: a second drive letter for a folder for as long as the object lives, a link in the
// prefix's dosdevices folder (WINEPREFIX, or ~/.wine); letter() is e.g. "Y:".
class wine_drive {
 public:
  explicit wine_drive(const std::string& folder);
  ~wine_drive();
  wine_drive(const wine_drive&) = delete;
  wine_drive& operator=(const wine_drive&) = delete;
  const std::string& letter() const { return letter_; }

 private:
  std::string link_;
  std::string letter_;
};

}  // namespace logxfer::testing
