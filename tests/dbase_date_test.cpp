// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "dbase/dbase_header.h"

namespace logxfer {
namespace {

// The bytes are plain binary numbers, not digits: 1992 gives 92, which is 0x5C, and December 31
// gives 0x0C and 0x1F. The century is not kept, so 2000 is stored as 0.
TEST(DbaseDateStamp, YearModuloHundredMonthDay) {
  struct {
    calendar_date date;
    unsigned char bytes[3];
  } cases[] = {
      {{1992, 5, 3}, {0x5C, 0x05, 0x03}},
      {{1999, 1, 1}, {0x63, 0x01, 0x01}},
      {{2000, 2, 29}, {0x00, 0x02, 0x1D}},
      {{2024, 12, 31}, {0x18, 0x0C, 0x1F}},
  };
  for (const auto& c : cases) {
    const auto stamp = dbase_date_stamp(c.date);
    EXPECT_EQ(stamp[0], c.bytes[0]) << c.date.year;
    EXPECT_EQ(stamp[1], c.bytes[1]) << c.date.year;
    EXPECT_EQ(stamp[2], c.bytes[2]) << c.date.year;
  }
}

}  // namespace
}  // namespace logxfer
