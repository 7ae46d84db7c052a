// The calendar arithmetic of contact times: a moment moved by whole hours across midnight, month
// and year ends, and the check that a date and time of day exist.
#pragma once

#include "contact/contact.h"

namespace logxfer {

// Japan Standard Time is nine hours ahead of UTC, all year.
inline constexpr int jst_offset_hours = 9;

constexpr bool leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int days_in_month(int year, int month) {
  constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && leap_year(year) ? 29 : days[month - 1];
}

// A calendar date of years 1-9999 and a time of day to the minute.
constexpr bool valid_time(const contact_time& t) {
  return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
         t.day <= days_in_month(t.year, t.month) && t.hour >= 0 && t.hour <= 23 && t.minute >= 0 &&
         t.minute <= 59;
}

// t moved by hours, -24 to 24, the date following across midnight. t must be valid.
constexpr contact_time add_hours(contact_time t, int hours) {
  t.hour += hours;
  if (t.hour < 0) {
    t.hour += 24;
    if (--t.day == 0) {
      if (--t.month == 0) {
        t.month = 12;
        --t.year;
      }
      t.day = days_in_month(t.year, t.month);
    }
  } else if (t.hour > 23) {
    t.hour -= 24;
    if (++t.day > days_in_month(t.year, t.month)) {
      t.day = 1;
      if (++t.month == 13) {
        t.month = 1;
        ++t.year;
      }
    }
  }
  return t;
}

}  // namespace logxfer
