// SPDX-License-Identifier: MIT
// What a run without options settles before its banner: an option among its paths (never taken
// for a file name), an input in another form than a station log (never appended as records),
// and a run without arguments on a terminal (told the runs of today). Each of them is one plain
// line and status 1, before any file is opened for writing.
#pragma once

#include <string>
#include <vector>

namespace logxfer {

// The paths of the run: every argument but a first "--", after which anything is a path. An
// argument before it that begins with "-" (other than "-" alone) is refused through
// fail_plainly.
std::vector<std::string> positional_paths(const std::vector<std::string>& args);

// Refuses, through fail_plainly, a first path whose bytes show an ADIF, ADX, dBASE or HAMLOG CSV
// file, naming the option run that does what the user meant.
void refuse_other_form(const std::vector<std::string>& paths);

// True when the run has no arguments and the error stream is a terminal: then the short usage of
// today's runs is shown instead of the DOS screen.
bool wants_first_screen(const std::vector<std::string>& args);
void show_first_screen();

}  // namespace logxfer
