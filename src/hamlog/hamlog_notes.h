// SPDX-License-Identifier: MIT
// What a contact lost or had changed on its way into a HAMLOG record: one note of each kind at
// most per contact, for the caller to count in a summary or write in a report.
#pragma once

#include <cstddef>
#include <cstdint>

namespace logxfer {

enum class hamlog_note : std::uint8_t {
  call_cut,           // the call longer than CALLS
  portable_cut,       // the portable designation longer than POTBL
  portable_left_out,  // a portable part behind the call as well as a prefix before it
  report_cut,         // a report longer than HIS or MY
  mode_cut,           // the mode text longer than MODE
  submode_folded,     // a submode HAMLOG's mode text cannot give back
  mode_left_out,      // no mode
  freq_left_out,      // no band or frequency HAMLOG has a text for
  time_left_out,      // no date and time
  code_cut,           // the area code longer than CODE
  name_cut,           // the name longer than NAME
  qth_cut,            // the QTH longer than QTH
  grid_cut,           // the grid locator longer than GLID
  remarks_cut,        // the remarks longer than RMKS
};
inline constexpr std::size_t hamlog_note_count = 14;

// The report's words for a note: "call longer than the CALLS field", ...
const char* hamlog_note_text(hamlog_note note);

struct hamlog_notes {
  std::uint16_t bits = 0;

  void add(hamlog_note n) { bits = static_cast<std::uint16_t>(bits | 1u << static_cast<int>(n)); }
  bool has(hamlog_note n) const { return (bits >> static_cast<int>(n) & 1u) != 0; }
  bool empty() const { return bits == 0; }
};
static_assert(hamlog_note_count <= 16);

}  // namespace logxfer
