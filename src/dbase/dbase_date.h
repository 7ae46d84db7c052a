// The date of last update as a dBASE III header stores it in bytes 1 to 3: the year modulo 100,
// the month and the day, one byte each.
#pragma once

#include <array>

#include "host/dos_io.h"

namespace logxfer {

constexpr std::array<unsigned char, 3> dbase_date_stamp(const calendar_date& date) {
  return {static_cast<unsigned char>(date.year % 100), static_cast<unsigned char>(date.month),
          static_cast<unsigned char>(date.day)};
}

// The same for today's date, in local time.
inline std::array<unsigned char, 3> dbase_date_stamp() { return dbase_date_stamp(local_date()); }

}  // namespace logxfer
