// The options of the command line, recognised only as the first argument and only when
// spelled exactly: --adif and --adx export the contacts as an ADIF file, --help (or -h) and
// --version tell about the program. Any other first argument is a path, as it always was.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace logxfer {

enum class front_door { positional, adif, adx, help, version };

front_door front_door_of(const std::vector<std::string>& args);

// How many paths may follow the option: none for --help and --version; LOG and an optional
// AREA for the exports. A wrong count is reported through fail_plainly.
void check_option_paths(const std::vector<std::string>& args);

// The short help and the version line on standard output.
void show_help();
void show_version();

}  // namespace logxfer
