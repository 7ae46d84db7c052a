// SPDX-License-Identifier: MIT
#include "console/program_version.h"

// CMake hands the project's version in as LOGXFER_VERSION.
#ifndef LOGXFER_VERSION
#error "LOGXFER_VERSION is not defined: build with the project's CMakeLists.txt"
#endif

namespace logxfer {

std::string_view program_version() { return LOGXFER_VERSION; }

}  // namespace logxfer
