// SPDX-License-Identifier: MIT
// A HAMLOG CSV file copied byte for byte, but for the received mark (the third character of the
// QSL column) of the lines given, which is set. Where a line and its QSL column lie is the CSV
// reader's own answer, so that the copy marks the very line whose contact the reader made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/dos_io.h"

namespace logxfer {

struct csv_line_mark {
  std::uint64_t line;  // counted from 1, as the reader numbers its contacts
  char mark;
};

// Copies in (named name) to out, setting the mark of each line in marks, which are in the order
// of their lines. A QSL column shorter than three characters is filled with blanks to the mark,
// inside its quotes when it has them. A failed read of in ends the run through fatal_usage.
void copy_csv_with_marks(file_handle& in, const std::string& name, out_stream& out,
                         const std::vector<csv_line_mark>& marks);

}  // namespace logxfer
