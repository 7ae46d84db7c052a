// SPDX-License-Identifier: MIT
// A contact and a HAMLOG record, both ways: the field texts of a database record or of a CSV line
// made into a contact, and a contact made into the HAMLOG field texts and the 135-byte record
// image, in the time zone chosen, each text cut at its field's width on a character boundary,
// with a note of each change.
#pragma once

#include <cstddef>
#include <string_view>

#include "contact/contact.h"
#include "hamlog/hamlog_bands.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_notes.h"
#include "hamlog/hamlog_record.h"

namespace logxfer {

// The zone a HAMLOG record's time is written in. auto: the zone the source gave; where it gave
// none, JST for a station in Japan and UTC for everyone else.
enum class hamlog_zone { auto_zone, jst, utc };

// The command line's word for a zone: "auto", "jst" or "utc"; false for any other.
bool parse_hamlog_zone(std::string_view word, hamlog_zone& zone);

// The contact's start in the zone chosen, and that zone's letter, 'J' or 'U'.
struct hamlog_time {
  contact_time local;
  char zone;
};
hamlog_time hamlog_time_of(const contact& c, hamlog_zone choice);

// The years DATE's two digits stand for: 50-99 are 1950-1999, 00-49 are 2000-2049.
inline constexpr int hamlog_first_year = 1950;
inline constexpr int hamlog_last_year = 2049;
constexpr bool hamlog_date_holds(int year) {
  return year >= hamlog_first_year && year <= hamlog_last_year;
}

// The texts of one HAMLOG record, of any width (a database field holds its blanks, a CSV column
// none). date is YYMMDD, time HHMM and the zone letter; qsl, send and rcv one character or none.
struct hamlog_field_texts {
  std::string_view calls, potbl, date, time, his, my, freq, mode, code, name, qth, glid, qsl, rmks,
      send, rcv;
};

// The sixteen fields of a record image, at their places.
hamlog_field_texts hamlog_field_texts_of(const hamlog_record& image);

// Sets every member of c but its number from the texts: texts without their blanks around them,
// the remarks' runs of blanks made one, the time in UTC (has_time false for a date or time that
// does not exist, or a zone other than J or U), band and mode from HAMLOG's texts, and in
// c.hamlog the FREQ, MODE and RMKS texts as they stand.
void contact_of_hamlog(const hamlog_field_texts& f, contact& c);

// Makes the record image of c: the deletion flag blank, every field cut or blank-padded to its
// width (free texts at a Shift-JIS character boundary, control characters as blanks), and a note
// of each change into notes, which is not cleared first.
void make_hamlog_record(const contact& c, hamlog_zone zone, hamlog_record& image,
                        hamlog_notes& notes);

inline constexpr std::size_t hamlog_calls_width = hamlog_field_place("CALLS").length;

// The POTBL text of c: its portable part, or for a call longer than CALLS without one the
// station log's characters 8-10 of its call-sign field where it came from a station log.
std::string_view hamlog_potbl_for(const contact& c);

// The pieces of the HAMLOG forms that have no width of their own, for the CSV file:
//
// The mode text: c.hamlog.mode where it still says c's mode and submode, else the table's.
hamlog_mode_text hamlog_mode_for(const contact& c);
// The FREQ text: c.hamlog.freq where it still says c's band, else the band's own text; empty
// when there is no band.
std::string_view hamlog_freq_for(const contact& c);
// The band c is on: its band, else the one its frequency lies in; nullptr for none.
const hamlog_band* hamlog_band_for(const contact& c);

// The remarks as the two parts of the CSV file: from the layout of c.hamlog.remarks where it
// still holds c.remarks, split at its last run of two or more blanks; else c.remarks and an
// empty second part.
struct hamlog_remarks_parts {
  std::string_view first;
  std::string_view second;
};
hamlog_remarks_parts hamlog_remarks_of(const contact& c);

// The RMKS layout of two parts: the first at the start, the second at the station log's place of
// its second part (character 41) when it is short enough, else at the end, blanks between.
// False, writing nothing, when the two do not fit with two blanks between them.
inline constexpr std::size_t hamlog_remarks_width = hamlog_field_place("RMKS").length;
bool hamlog_remarks_layout(std::string_view first, std::string_view second,
                           char (&out)[hamlog_remarks_width]);

// The remarks text of a layout: its blanks around it dropped, each run of blanks inside made one
// blank. Returns the length written to out, which has room for the layout's length.
std::size_t hamlog_remarks_text(std::string_view layout, char* out);

}  // namespace logxfer
