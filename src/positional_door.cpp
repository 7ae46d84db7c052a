// SPDX-License-Identifier: MIT
#include "positional_door.h"

#include "console/console.h"
#include "front_door.h"
#include "host/dos_io.h"
#include "host/terminal.h"
#include "input_sniff.h"

namespace logxfer {

namespace {

// A path as the shell takes it back: in single quotes when it holds anything but the usual.
std::string shell_word(const std::string& path) {
  // An empty path starts out as not plain, so it comes back as '' and still counts as one word.
  bool plain = !path.empty();
  for (char c : path) {
    plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      std::string_view("._-/+:@%=,").find(c) != std::string_view::npos);
  }
  if (plain) return path;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so the quoting is closed, the quote escaped
  // and the quoting opened again: it's becomes 'it'\''s'.
  for (char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    if (!line.empty()) line += ' ';
    line += shell_word(w);
  }
  return line;
}

}  // namespace

std::vector<std::string> positional_paths(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  bool only_paths = false;
  for (const std::string& arg : args) {
    // The size test lets "-" and an empty argument through as paths; once only_paths is set, even
    // a second "--" is one.
    if (only_paths || arg.size() < 2 || arg[0] != '-') {
      paths.push_back(arg);
    } else if (arg == "--") {
      only_paths = true;
    } else {
      // An action is shown where it goes, before the paths.
      std::string where = "the option first";
      if (is_action_spelling(arg)) {
        std::vector<std::string> moved{"logxfer", arg};
        for (const std::string& other : args) {
          // Addresses are compared, not texts, so only this occurrence moves and an equal argument
          // elsewhere stays: LOG --csv is shown as logxfer --csv LOG.
          if (&other != &arg) moved.push_back(other);
        }
        where = joined(moved);
      }
      fail_plainly("'" + arg + "' is an option, not a path: options go before the paths (" + where +
                   "); a path that begins with - is written ./" + arg);
    }
  }
  return paths;
}

void refuse_other_form(const std::vector<std::string>& paths) {
  if (paths.empty()) return;
  const std::string& input = paths[0];
  const std::optional<input_form> form = form_shown_by(input_head(input));
  // A file that cannot be opened gives an empty head and so no form; the run goes on and reports
  // it when it opens its log.
  if (!form) return;
  // A database named as its own log is refused on the run's usual road.
  if (paths.size() >= 3) {
    file_handle log;
    if (log.open(input, file_handle::mode::read) && log.is_at(paths[2])) return;
  }
  std::vector<std::string> command{"logxfer"};
  std::string what;
  if (paths.size() >= 3) {
    command.push_back("--append");
    what = "to add its contacts to " + paths[2];
  } else if (*form == input_form::csv) {
    // A CSV input is offered ADIF and the other forms CSV, so the command shown does not write the
    // form it reads.
    command.push_back("--adif");
    what = "to write its contacts as ADIF";
  } else {
    command.push_back("--csv");
    what = "to write its contacts as HAMLOG CSV";
  }
  // The option run takes the form from the name when the name tells one.
  const input_form named = input_form_of_name(input);
  // station_log here means that the name tells no form, and the bytes then decide without --from.
  // A name that tells ADI over dBASE bytes needs it, or the option run would read the file as ADI.
  if (named != *form && named != input_form::station_log) {
    command.push_back("--from");
    command.push_back(input_form_spelling(*form));
  }
  command.push_back(input);
  // The area path, paths[1], is left out: an option run loads an area table only for a station
  // log.
  if (paths.size() >= 3) command.push_back(paths[2]);
  std::string line = joined(command);
  fail_plainly(input + " is " + shown_form_name(*form) + "; " + what + ": " + line);
}

bool wants_first_screen(const std::vector<std::string>& args) {
  // With the error stream redirected, a run without arguments goes on to mode_for, which refuses a
  // count of zero.
  return args.empty() && error_stream_is_terminal();
}

void show_first_screen() {
  std_err().write_native(
      "Usage: logxfer LOG [AREA [MOULOG.DBF [NEW_AREA.TXT]]]\n"
      "       logxfer --adif INPUT [AREA] [-o FILE]\n"
      "       logxfer --adx INPUT [AREA] [-o FILE]\n"
      "       logxfer --csv INPUT [AREA] [-o FILE]\n"
      "       logxfer --append INPUT [AREA] MOULOG.DBF\n"
      "logxfer --help tells more\n");
  // Flushed here because run() returns straight after this call.
  std_err().flush();
}

}  // namespace logxfer
