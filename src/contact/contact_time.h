// SPDX-License-Identifier: MIT
// Dates and times of contacts: the calendar checks, and the moves between Japan time (JST,
// UTC+9, HAMLOG's zone J) and UTC across midnight, month and year ends.
#pragma once

#include "contact/contact.h"

namespace logxfer {

bool is_leap_year(int year);
int days_in_month(int year, int month);

// A calendar date from 1 January of year 1 on, and a time of day to the minute.
bool is_valid_time(const contact_time& t);

// Adds hours (negative to go back), moving the date across midnight, month and year ends.
contact_time hours_later(contact_time t, int hours);

// Japan time is nine hours ahead of UTC.
inline constexpr int japan_utc_offset_hours = 9;
inline contact_time utc_from_japan(const contact_time& japan) {
  return hours_later(japan, -japan_utc_offset_hours);
}
inline contact_time japan_from_utc(const contact_time& utc) {
  return hours_later(utc, japan_utc_offset_hours);
}

}  // namespace logxfer
