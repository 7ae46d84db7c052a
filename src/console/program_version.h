// SPDX-License-Identifier: MIT
// The program's version, the project version the build is configured with.
#pragma once

#include <string_view>

namespace logxfer {

std::string_view program_version();

}  // namespace logxfer
