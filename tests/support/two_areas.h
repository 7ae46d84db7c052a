// SPDX-License-Identifier: MIT
// The area table most tests convert with: two entries, "100101SAMPLE CITY" and "100102OTHER
// TOWN", in each form a run reads, in code order or out of it (which a run sorts first), and the
// new text file that the rewrite makes of the dBASE form.
#pragma once

#include <string>
#include <vector>

#include "fixtures.h"

namespace logxfer::testing::two_areas {

inline const std::vector<std::string> entries = {"100101SAMPLE CITY", "100102OTHER TOWN"};
inline const std::vector<std::string> unordered_entries = {entries[1], entries[0]};

// The text form, each line ended with CR LF.
inline std::string text_of(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline std::string text() { return text_of(entries); }
inline std::string unordered_text() { return text_of(unordered_entries); }
inline std::string dbase() { return fixtures::make_dbase_table(entries); }
inline std::string unordered_dbase() { return fixtures::make_dbase_table(unordered_entries); }

// The rewrite of the dBASE form: each entry as its record holds it, the name padded with blanks
// to the NAME field's 28 characters.
inline std::string padded_text() {
  return "100101SAMPLE CITY                 \r\n"
         "100102OTHER TOWN                  \r\n";
}

}  // namespace logxfer::testing::two_areas
