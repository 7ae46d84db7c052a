// SPDX-License-Identifier: MIT
// What the two ADIF readers' fuzz targets check: every record a reader takes, written again in
// its form and read back, gives the same fields, names, values and types, in the same order.
#pragma once

#include <string>
#include <vector>

#include "adif/adif_record.h"

namespace logxfer::fuzzing {

struct read_field {
  std::string name, value;
  char type;
  bool operator==(const read_field&) const = default;
};
struct read_record {
  std::uint64_t number;
  std::vector<read_field> fields;
  bool operator==(const read_record&) const = default;
};

inline read_record copy_of(const adif_record& r) {
  read_record copy{r.number, {}};
  for (std::size_t i = 0; i < r.size(); ++i) {
    copy.fields.push_back({std::string(r.name(i)), std::string(r.value(i)), r.type(i)});
  }
  return copy;
}

}  // namespace logxfer::fuzzing
