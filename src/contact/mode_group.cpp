// SPDX-License-Identifier: MIT
#include "contact/mode_group.h"

#include "base/ascii.h"

namespace logxfer {

namespace {

struct grouped_mode {
  std::string_view mode;
  mode_group group;
};

// The ADIF modes that are not data. Digital voice counts as phone, as LoTW counts it; USB and
// LSB are SSB's submodes, which some loggers write as the mode.
constexpr grouped_mode grouped_modes[] = {
    {"CW", mode_group::cw},
    {"SSB", mode_group::phone},
    {"USB", mode_group::phone},
    {"LSB", mode_group::phone},
    {"AM", mode_group::phone},
    {"FM", mode_group::phone},
    {"DIGITALVOICE", mode_group::phone},
    {"SSTV", mode_group::image},
    {"FAX", mode_group::image},
    {"ATV", mode_group::image},
};

struct group_name {
  std::string_view name;
  mode_group group;
};
constexpr group_name group_names[] = {
    {"CW", mode_group::cw},
    {"PHONE", mode_group::phone},
    {"IMAGE", mode_group::image},
    {"DATA", mode_group::data},
};

}  // namespace

mode_group mode_group_of_mode(std::string_view adif_mode) {
  if (adif_mode.empty()) return mode_group::none;
  for (const grouped_mode& m : grouped_modes) {
    if (same_letters(m.mode, adif_mode)) return m.group;
  }
  return mode_group::data;
}

mode_group mode_group_of_name(std::string_view name) {
  for (const group_name& g : group_names) {
    if (same_letters(g.name, name)) return g.group;
  }
  return mode_group::none;
}

}  // namespace logxfer
