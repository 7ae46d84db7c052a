// SPDX-License-Identifier: MIT
// A HAMLOG CSV file copied byte for byte, but for the received mark (the third character of the
// QSL column) of the lines given, which is set. The lines are counted as the CSV reader counts
// them: a line ends at CR LF, LF or a CR alone; a contact's line is the one it begins on, a line
// break inside quotes is not a new contact, and a Ctrl-Z at the start of a line ends the
// contacts.
#pragma once

#include <cstdint>
#include <vector>

#include "host/dos_io.h"

namespace logxfer {

struct csv_line_mark {
  std::uint64_t line;  // counted from 1
  char mark;
};

// Copies in to out, setting the mark of each line in marks, which are in the order of their
// lines. A QSL column shorter than three characters is filled with blanks to the mark; a quoted
// one stays quoted. False when a read of in failed.
bool copy_csv_with_marks(file_handle& in, out_stream& out, const std::vector<csv_line_mark>& marks);

}  // namespace logxfer
