// SPDX-License-Identifier: MIT
// The command line of the option runs. A first argument that begins with "-" (other than "-"
// alone) makes the run an option run, and the whole command line is then read as options and
// paths: one action (--adif, --adx, --csv, --append, --confirm, --help, --version), the options
// that shape it, and its paths. Any other first argument is a path of a run without options, as it
// always was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contact/contact.h"
#include "hamlog/hamlog_contact.h"
#include "host/dos_io.h"

namespace logxfer {

// What an option run does.
enum class option_action { none, adif, adx, append, confirm, csv, help, version };

// The forms an input can have.
enum class input_form { station_log, adi, adx, csv, dbf };

struct option_run {
  option_action action = option_action::none;
  std::string action_spelling;  // as typed, for the errors that name it
  std::vector<std::string> paths;
  std::optional<input_form> from;  // --from; else the form comes from the input's name
  std::string output;              // -o, --output: empty or "-" for standard output
  std::string station_call;        // --station-call, in capitals
  std::string my_grid;             // --my-grid
  // --append's settings.
  hamlog_zone zone = hamlog_zone::auto_zone;  // --time auto|jst|utc
  std::uint32_t dupes_minutes = 10;           // --dupes MINUTES; 0 keeps every contact
  bool dry_run = false;                       // --dry-run
  std::string report;                         // --report FILE; empty for none
  // --confirm's settings (with --dry-run and --report).
  char mark = 0;                      // --mark C; 0 for each source's own mark
  std::uint32_t window_minutes = 30;  // --window MINUTES
};

// The paths of the run that are its input and the input's area table: all of them but the
// database of --append, which is the last; the confirmations alone of --confirm.
std::size_t input_path_count(const option_run& run);

// True when the arguments make an option run.
bool is_option_run(const std::vector<std::string>& args);

// Reads the command line of an option run; a malformed one is refused through fail_plainly.
option_run parse_option_run(const std::vector<std::string>& args);

// The form of the run's input: --from, or else its name (case-insensitive): .adi and .adif ADI,
// .adx ADX, .csv HAMLOG CSV, .dbf a HAMLOG database; a file of any other name is read in the form
// its bytes show (parse_option_run sets from), else (standard input too) as a station log.
input_form input_form_of(const option_run& run);
input_form input_form_of_name(std::string_view path);
// True when the name is one of those that tell a form.
bool form_told_by_name(std::string_view path);
// "a station log", "an ADI file", ...: the form in the plain errors.
const char* input_form_name(input_form form);
// "station", "adi", ...: the form as --from spells it.
const char* input_form_spelling(input_form form);

// The writer of the file the run's action makes of the input's contacts (--adif, --adx, --csv),
// writing into out; nullptr for an action that makes no such file.
std::unique_ptr<contact_writer> writer_for(const option_run& run, out_stream& out);

// True when the argument is an action (--adif, --append, --help, ...).
bool is_action_spelling(std::string_view arg);

// The short help and the version line on standard output.
void show_help();
void show_version();

}  // namespace logxfer
