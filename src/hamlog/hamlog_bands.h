// SPDX-License-Identifier: MIT
// HAMLOG's frequency and mode texts and the ADIF bands and modes they stand for, both ways. The
// FREQ field holds a band as a short number of MHz ("7", "430"); the MODE field three letters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace logxfer {

struct hamlog_band {
  std::string_view band;  // the ADIF band
  std::uint64_t low_hz;   // the band's limits in ADIF's band table, in Hz
  std::uint64_t high_hz;
  std::string_view freq_text;  // its FREQ text, at most 4 characters: the station log's own text
                               // for the bands it has codes for ("14." is its 20 m)
  std::string_view csv_text;   // its text in HAMLOG for Windows' CSV file ("14", "135k", "10G")
};

// The band of an ADIF band name (any case), or nullptr.
const hamlog_band* hamlog_band_of_name(std::string_view band);
// The band a FREQ text or CSV frequency stands for: a band's own text ("7", "14.", "1200",
// "10G", "135k", any case, blanks around it ignored), else a number of MHz inside a band's limits;
// nullptr for neither. exact is set when the text was a number of MHz rather than a band's text.
const hamlog_band* hamlog_band_of_text(std::string_view text, bool& exact);

// The band a frequency lies in, by ADIF's limits; nullptr for none.
const hamlog_band* hamlog_band_of_hz(std::uint64_t hz);
// A frequency text in MHz ("7.074", "14", "0.1375") as Hz; false when it is no such number.
bool parse_mhz(std::string_view text, std::uint64_t& hz);
// Hz as MHz with at most decimals decimals (0 to 6; fewer count as 0, more as 6), rounded,
// trailing zeros and point dropped ("7.074", "14", "1296.2"). Writes no terminator; returns the
// length, at most 20.
inline constexpr std::size_t mhz_text_max = 20;
std::size_t format_mhz(std::uint64_t hz, char* out, int decimals = 3);

// The ADIF mode and submode a MODE text stands for (any case, blanks around it ignored): HAMLOG's
// own texts ("RTY"), else the one ADIF mode or submode that begins with the text, as the field's
// three characters cut them ("JT6" JT65); both empty when the text is no mode this program knows.
struct adif_mode_pair {
  std::string_view mode;
  std::string_view submode;
};
adif_mode_pair adif_mode_of_hamlog(std::string_view text);

// The HAMLOG mode text of an ADIF mode and submode: the table's text for the pair, else the
// submode, else the mode; whole, without the MODE field's width ("PSK31", "RTTY"). db_text is
// the form for the three-character field where HAMLOG has one of its own ("RTY"), else the
// same text. Empty texts for an empty mode.
struct hamlog_mode_text {
  std::string_view text;
  std::string_view db_text;
};
hamlog_mode_text hamlog_mode_of(std::string_view mode, std::string_view submode);

}  // namespace logxfer
