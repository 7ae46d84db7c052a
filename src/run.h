// SPDX-License-Identifier: MIT
// The driver of one conversion run: the argument count chooses the mode, the inputs are opened
// in a fixed order, the record loop runs, and the run ends with its exit status.
#pragma once

#include <string>
#include <vector>

namespace logxfer {

// Runs the converter on the command-line arguments (the program name not included) and
// returns the exit status: 0 after a complete run, 1 after a fatal error, 255 when the last
// write to the error stream fails.
int run(const std::vector<std::string>& args);

}  // namespace logxfer
