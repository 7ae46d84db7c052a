// SPDX-License-Identifier: MIT
// The form an input's first bytes show: ADI, ADX, a dBASE III file, a HAMLOG CSV file, or none
// of them (a station log has no mark of its own). A run looks before it reads, so that a file in
// one form is never taken for another: a positional run refuses any of them, an option run
// takes the form that an input's name does not tell, and finds an input with nothing of the form
// it was told.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "front_door.h"

namespace logxfer {

// How much of an input is looked at.
inline constexpr std::size_t input_head_size = 64 * 1024;

// The first input_head_size bytes of a regular file; empty for anything else (a
// FIFO, a device, a file that cannot be opened), whose bytes cannot be read twice or are not
// there to read.
std::string input_head(const std::string& path);

// True when the whole file is in its head.
bool head_is_whole(const std::string& head);

// What the head shows itself to be; nothing for a station log or for bytes of no form.
std::optional<input_form> form_shown_by(std::string_view head);

// True when the head shows the form: for a station log always.
bool head_shows(input_form form, std::string_view head);

// The form's name in the errors that tell what a file is: "an ADIF file", "a dBASE file", ...
const char* shown_form_name(input_form form);

}  // namespace logxfer
