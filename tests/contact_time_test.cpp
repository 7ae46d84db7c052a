// SPDX-License-Identifier: MIT
#include "contact/contact_time.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace logxfer {
namespace {

// Puts all five fields into one zero-padded text, so that a single comparison covers the whole
// time and a failure shows it in full.
std::string text_of(const contact_time& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

// 09:00 in Japan is the first minute of the same UTC day; 08:59 falls back to 23:59 of the day
// before. The 1 March rows make that step back depend on the length of February.
TEST(ContactTime, JapanTimeAndUtcAreNineHoursApartAcrossDayMonthAndYearEnds) {
  struct {
    contact_time japan;
    const char* utc;
  } cases[] = {
      {{1993, 7, 15, 10, 30}, "1993-07-15 01:30"}, {{1993, 7, 15, 9, 0}, "1993-07-15 00:00"},
      {{1993, 7, 15, 8, 59}, "1993-07-14 23:59"},  {{1993, 3, 1, 0, 0}, "1993-02-28 15:00"},
      {{1992, 3, 1, 5, 0}, "1992-02-29 20:00"},  // a leap year
      {{2000, 3, 1, 5, 0}, "2000-02-29 20:00"},  // divisible by 400
      {{1900, 3, 1, 5, 0}, "1900-02-28 20:00"},  // by 100, not 400
      {{1993, 1, 1, 8, 0}, "1992-12-31 23:00"},    {{2049, 12, 31, 23, 59}, "2049-12-31 14:59"},
  };
  for (const auto& c : cases) {
    const contact_time utc = utc_from_japan(c.japan);
    EXPECT_EQ(text_of(utc), c.utc) << text_of(c.japan);
    // The way back starts from the computed UTC time, so each row also tests the carry forward
    // over the same day, month or year end.
    EXPECT_EQ(text_of(japan_from_utc(utc)), text_of(c.japan)) << c.utc;
  }
}

// Each refused time has one field out of range, the day being measured against its month and year,
// so no other field can account for the refusal. Year 0 is refused too.
TEST(ContactTime, OnlyCalendarDatesAndTimesOfDayAreValid) {
  EXPECT_TRUE(is_valid_time({1992, 2, 29, 23, 59}));
  EXPECT_TRUE(is_valid_time({2000, 2, 29, 0, 0}));
  for (const contact_time& t : {contact_time{1993, 2, 29, 0, 0}, contact_time{1900, 2, 29, 0, 0},
                                contact_time{1993, 4, 31, 0, 0}, contact_time{1993, 13, 1, 0, 0},
                                contact_time{1993, 0, 1, 0, 0}, contact_time{1993, 1, 0, 0, 0},
                                contact_time{1993, 1, 1, 24, 0}, contact_time{1993, 1, 1, 0, 60},
                                contact_time{1993, 1, 1, -1, 0}, contact_time{0, 1, 1, 0, 0}}) {
    EXPECT_FALSE(is_valid_time(t)) << text_of(t);
  }
}

}  // namespace
}  // namespace logxfer
