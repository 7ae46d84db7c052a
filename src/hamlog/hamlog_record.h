// SPDX-License-Identifier: MIT
// The HAMLOG record image: one station log record turned into the deletion flag and the sixteen
// fields of a HAMLOG database record, each piece cut or blank-padded to its exact width.
#pragma once

#include <cstddef>
#include <string_view>

#include "area/area_table.h"
#include "hamlog/hamlog_fields.h"
#include "station_log/log_record.h"

namespace logxfer {

// One record image: the deletion flag and the sixteen fields, exactly 135 characters, no
// terminator and never a zero byte.
struct hamlog_record {
  char bytes[hamlog_record_size];
};

// Builds the image; the QTH field is the name of the area entry found for the record's area
// code in the table, or blanks.
hamlog_record build_hamlog_record(const log_record& record, const log_texts& texts,
                                  const area_table& table);

// HAMLOG text mode: each line is the image without its deletion flag, 134 characters, then a
// line end. The line is read from the image in place.
inline std::string_view hamlog_line(const hamlog_record& image) {
  return {image.bytes + 1, hamlog_record_size - 1};
}

}  // namespace logxfer
