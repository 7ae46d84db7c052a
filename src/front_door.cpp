#include "front_door.h"

#include <string_view>

#include "console/console.h"
#include "console/program_version.h"

namespace logxfer {

namespace {

struct option_entry {
  std::string_view spelling;
  front_door door;
  std::size_t least_paths;
  std::size_t most_paths;
  const char* paths_text;  // what the option takes, for the error of a wrong count
};
constexpr option_entry options[] = {
    {"--adif", front_door::adif, 1, 2, "LOG [AREA]"},
    {"--adx", front_door::adx, 1, 2, "LOG [AREA]"},
    {"--help", front_door::help, 0, 0, "no paths"},
    {"-h", front_door::help, 0, 0, "no paths"},
    {"--version", front_door::version, 0, 0, "no paths"},
};

constexpr std::string_view help_text =
    "Usage: logxfer LOG [AREA [MOULOG.DBF [NEW_AREA.TXT]]]\n"
    "       logxfer --adif LOG [AREA]\n"
    "       logxfer --adx LOG [AREA]\n"
    "       logxfer --help | -h | --version\n"
    "\n"
    "Without an option, the number of paths chooses what a run does:\n"
    "  LOG                                a listing of the contacts\n"
    "  LOG AREA                           the contacts as HAMLOG text lines\n"
    "  LOG AREA MOULOG.DBF                the contacts appended to a HAMLOG\n"
    "                                     database, which is created when missing\n"
    "  LOG AREA MOULOG.DBF NEW_AREA.TXT   the same, and the area table written as a\n"
    "                                     sorted text table\n"
    "\n"
    "Options, recognised only as the first argument:\n"
    "  --adif LOG [AREA]   the contacts as an ADIF file (ADI) on standard output\n"
    "  --adx LOG [AREA]    the same contacts as an ADX file (XML, UTF-8)\n"
    "  -h, --help          this help\n"
    "  --version           the program's version\n"
    "\n"
    "LOG is a station log of 64-byte contact records (SAMPLE.ZQ). AREA is an area\n"
    "table, whose names fill the QTH field: a text table (ALLJA.TXT), or a dBASE\n"
    "table when the third character from the end of its name is d or D (ALLJA.DBF).\n"
    "Any other first argument is a path: ./--adif names a file.\n"
    "\n"
    "  logxfer --adif SAMPLE.ZQ ALLJA.TXT > SAMPLE.adi\n"
    "\n"
    "The runs without an option write the PC-9801 console's texts to the error\n"
    "stream; --adif and --adx write one summary line there, or one error line.\n"
    "The manual page tells the rest: man logxfer (man/logxfer.1 in the sources; on\n"
    "Windows, README.md beside logxfer.exe).\n";

const option_entry* option_of(const std::vector<std::string>& args) {
  if (args.empty()) return nullptr;
  for (const option_entry& o : options) {
    if (args[0] == o.spelling) return &o;
  }
  return nullptr;
}

}  // namespace

front_door front_door_of(const std::vector<std::string>& args) {
  const option_entry* o = option_of(args);
  return o != nullptr ? o->door : front_door::positional;
}

void check_option_paths(const std::vector<std::string>& args) {
  const option_entry* o = option_of(args);
  if (o == nullptr) return;
  const std::size_t paths = args.size() - 1;
  if (paths >= o->least_paths && paths <= o->most_paths) return;
  fail_plainly(std::string(o->spelling) + " takes " + o->paths_text + "; see 'logxfer --help'");
}

// Help and version follow this host's conventions, line ends included, unlike the DOS texts.
void show_help() { std_out().write_native(help_text); }

void show_version() {
  std_out().write_native("logxfer ");
  std_out().write_native(program_version());
  std_out().write_native("\n");
}

}  // namespace logxfer
