// SPDX-License-Identifier: MIT
// ADIF's modes and submodes (the Mode and Submode enumerations of ADIF 3.1.4, the modes that
// are no longer for import alone), and the reading of a short mode text, such as HAMLOG's
// three-character MODE field holds, as the one mode or submode that begins with it. The groups
// LoTW matches modes in are mode_group.h's.
#pragma once

#include <string_view>

namespace logxfer {

struct adif_mode_name {
  std::string_view mode;     // empty: no mode
  std::string_view submode;  // empty: the mode alone
};

// The mode and submode a text names, in either case, hyphens, underscores and blanks ignored
// ("D-STAR", "d_star" and "D STAR" are DSTAR):
//   - an ADIF mode's name: that mode ("PSK", "JT65");
//   - a submode's name: its mode and it ("FT4" is MFSK with FT4, "USB" SSB with USB);
//   - else the beginning of names of one mode alone: that mode ("JT6" JT65, "OLI" OLIVIA, "HEL"
//     HELL, "FST" MFSK), with the submode when only one submode begins with it ("MFSK1" names
//     MFSK11, MFSK16, MFSK128 and MFSK128L, so MFSK alone; "D-ST" and "D-S", D-STAR cut to a
//     CSV's or a database's width, are DIGITALVOICE with DSTAR);
//   - else nothing: no mode, or several modes begin with the text. "JT6", which begins JT65 and
//     the six-metre JT6M both, is JT65: HAMLOG's field cuts JT65 to it, and JT6M has long given
//     way to it (FSK441 and MSK144).
adif_mode_name adif_mode_of_text(std::string_view text);

}  // namespace logxfer
