// SPDX-License-Identifier: MIT
// The groups LoTW puts ADIF modes in when it matches a confirmation to a contact: CW, phone,
// image, and data for every other mode. The same names as a LoTW report's APP_LoTW_MODEGROUP.
#pragma once

#include <string_view>

namespace logxfer {

enum class mode_group { none, cw, phone, image, data };

// The group of an ADIF mode (in either case); none for no mode at all.
mode_group mode_group_of_mode(std::string_view adif_mode);

// The group a LoTW report names ("CW", "PHONE", "IMAGE", "DATA", in either case); none for any
// other text.
mode_group mode_group_of_name(std::string_view name);

}  // namespace logxfer
