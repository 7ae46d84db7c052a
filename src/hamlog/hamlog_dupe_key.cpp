// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_dupe_key.h"

#include "base/ascii.h"
#include "base/blank_text.h"
#include "contact/contact_time.h"
#include "contact/dupe_index.h"
#include "hamlog/hamlog_fields.h"
#include "station_log/log_record.h"

namespace logxfer {

namespace {

constexpr std::size_t potbl_width = hamlog_field_place("POTBL").length;
constexpr std::size_t mode_width = hamlog_field_place("MODE").length;
constexpr std::uint32_t japan_minutes = japan_utc_offset_hours * 60;

// The text without its blanks around it, in capitals, behind the key so far.
void put_upper(std::string& key, std::string_view text) {
  text = trim_blanks(text);
  const std::size_t at = key.size();
  key.append(text.data(), text.size());
  char* const added = key.data() + at;
  for (std::size_t i = 0; i < text.size(); ++i) added[i] = ascii_upper(added[i]);
}

// The key of texts as CALLS, POTBL and MODE hold them: "CALL/POTBL|BAND|MODE", the mode as
// ADIF groups its submodes (SSB and its USB and LSB are one mode).
void put_key(std::string& key, std::string_view calls, std::string_view potbl,
             const hamlog_band* band, std::string_view mode) {
  key.clear();
  put_upper(key, calls);
  key += '/';
  put_upper(key, potbl);
  key += '|';
  if (band != nullptr) key.append(band->band.data(), band->band.size());
  key += '|';
  const std::string_view adif_mode = adif_mode_of_hamlog(mode).mode;
  put_upper(key, adif_mode.empty() ? mode : adif_mode);
}

// The first characters of a text, at most width of them.
std::string_view cut(std::string_view text, std::size_t width) {
  return text.substr(0, std::min(text.size(), width));
}

bool two_digits(std::string_view text, std::size_t at, int& value) {
  if (text.size() < at + 2) return false;
  value = 0;
  for (std::size_t i = at; i < at + 2; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// Years 50-99 are 1950-1999, 00-49 are 2000-2049, as HAMLOG's DATE is read everywhere: a
// contact's year as a record's two digits give it back.
int hamlog_year(int year) { return 1950 + (((year - 1950) % 100) + 100) % 100; }

// The minute in UTC of a start in a zone, 'J' or 'U'.
std::uint32_t utc_minute(const contact_time& t, char zone) {
  const std::uint32_t minute = minutes_since_1900(t);
  if (zone != 'J') return minute;
  return minute >= japan_minutes ? minute - japan_minutes : 0;
}

}  // namespace

bool hamlog_dupe_key_of_contact(const contact& c, hamlog_zone zone, std::string& key,
                                std::string& other_key, std::uint32_t& minute) {
  other_key.clear();
  if (!c.has_time) return false;
  // The start as the record's DATE and TIME give it back: in its zone, the year in two digits.
  hamlog_time local = hamlog_time_of(c, zone);
  local.local.year = hamlog_year(local.local.year);
  minute = utc_minute(local.local, local.zone);

  const std::string_view calls = cut(c.call, hamlog_calls_width);
  const std::string_view potbl = cut(hamlog_potbl_for(c), potbl_width);
  const hamlog_band* band = hamlog_band_for(c);
  const std::string_view mode = cut(hamlog_mode_for(c).db_text, mode_width);
  put_key(key, calls, potbl, band, mode);
  if (c.portable.empty() && c.call.size() > hamlog_calls_width) {
    const std::string_view tail =
        c.call.size() > portable_offset
            ? cut(std::string_view(c.call).substr(portable_offset), potbl_width)
            : std::string_view();
    const std::string_view other = trim_blanks(potbl).empty() ? tail : std::string_view();
    if (trim_blanks(other) != trim_blanks(potbl)) put_key(other_key, calls, other, band, mode);
  }
  return true;
}

bool hamlog_dupe_key_of_record(const hamlog_field_texts& f, const hamlog_band* band,
                               std::string& key, std::uint32_t& minute) {
  contact_time t;
  int yy = 0;
  if (!two_digits(f.date, 0, yy) || !two_digits(f.date, 2, t.month) ||
      !two_digits(f.date, 4, t.day) || !two_digits(f.time, 0, t.hour) ||
      !two_digits(f.time, 2, t.minute) || f.time.size() < 5 || t.month < 1 || t.month > 12 ||
      t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59) {
    return false;
  }
  const char zone = f.time[4];
  if (zone != 'J' && zone != 'U') return false;
  t.year = hamlog_year(yy);
  minute = utc_minute(t, zone);
  put_key(key, f.calls, f.potbl, band, f.mode);
  return true;
}

}  // namespace logxfer
