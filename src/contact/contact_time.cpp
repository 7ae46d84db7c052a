// SPDX-License-Identifier: MIT
#include "contact/contact_time.h"

namespace logxfer {

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int days_in_month(int year, int month) {
  static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

bool is_valid_time(const contact_time& t) {
  // The month is checked before the day, because days_in_month indexes its table with it
  // unchecked.
  if (t.year < 1 || t.month < 1 || t.month > 12) return false;
  if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return false;
  return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

contact_time hours_later(contact_time t, int hours) {
  t.hour += hours;
  // Each pass carries one day, so moves beyond 24 hours work too. 1 March 2024 05:00 less 9 hours:
  // hour -4 becomes 20, day 0 takes the month to 2, and the day becomes 29.
  while (t.hour < 0) {
    t.hour += 24;
    if (--t.day > 0) continue;
    if (--t.month == 0) {
      t.month = 12;
      --t.year;
    }
    t.day = days_in_month(t.year, t.month);
  }
  while (t.hour > 23) {
    t.hour -= 24;
    if (++t.day <= days_in_month(t.year, t.month)) continue;
    t.day = 1;
    if (++t.month == 13) {
      t.month = 1;
      ++t.year;
    }
  }
  return t;
}

}  // namespace logxfer
