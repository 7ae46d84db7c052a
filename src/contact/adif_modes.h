// SPDX-License-Identifier: MIT
// ADIF's modes and submodes (the Mode and Submode enumerations of ADIF 3.1.4, the modes that
// are no longer for import alone), the groups the confirmation services count them in, and the
// reading of a short mode text, such as HAMLOG's three-character MODE field holds, as the one
// mode or submode that begins with it.
#pragma once

#include <string_view>

namespace logxfer {

struct adif_mode_name {
  std::string_view mode;     // empty: no mode
  std::string_view submode;  // empty: the mode alone
};

// The mode and submode a text names, in either case, blanks around it ignored:
//   - an ADIF mode's name: that mode ("PSK", "JT65");
//   - a submode's name: its mode and it ("FT4" is MFSK with FT4, "USB" SSB with USB);
//   - else the beginning of names of one mode alone: that mode ("JT6" JT65, "OLI" OLIVIA, "HEL"
//     HELL, "FST" MFSK), with the submode when only one submode begins with it ("MFSK1" names
//     MFSK11, MFSK16, MFSK128 and MFSK128L, so MFSK alone);
//   - else nothing: no mode, or several modes begin with the text. "JT6", which begins JT65 and
//     the six-metre JT6M both, is JT65: HAMLOG's field cuts JT65 to it, and JT6M has long given
//     way to it (FSK441 and MSK144).
adif_mode_name adif_mode_of_text(std::string_view text);

// The groups in which the confirmation services (LoTW) match modes, and a duplicate is the
// same contact: every submode is in its mode's group.
enum class adif_mode_group { none, cw, phone, image, data };
// The group of an ADIF mode (either case); none for a text that is no mode.
adif_mode_group adif_mode_group_of(std::string_view mode);

// The mode itself (in capitals, as the enumeration spells it) of a mode text that names one
// through adif_mode_of_text, or an empty text: what two contacts compare by to be one.
std::string_view adif_mode_for_matching(std::string_view text);

}  // namespace logxfer
