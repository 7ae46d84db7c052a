// SPDX-License-Identifier: MIT
// Which record a confirmation finds: the records are made from HAMLOG field texts, as the
// database and the CSV give them (a time in J is JST), the confirmations as the ADIF reader
// gives them (UTC, an ADIF band and mode).
#include "confirm_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contact/mode_group.h"
#include "hamlog/hamlog_contact.h"

namespace logxfer {
namespace {

// A record as HAMLOG holds it: CALLS, POTBL, DATE (YYMMDD), TIME (HHMM and the zone), FREQ,
// MODE.
struct record_texts {
  // May be shorter than the station's real call: JX7KUM has to be found by a confirmation of
  // JX7KUMO1, so the matcher cannot ask for equal calls alone.
  const char* calls;
  const char* potbl;
  // Six spaces stand for a blank date; with a blank time as well, the record has no moment to
  // compare and matches nothing.
  const char* date;
  const char* time;
  // A whole number or a frequency within the band: 7 and 7.02 both have to meet a confirmation on
  // 40m. An empty text leaves the record without a band.
  const char* freq;
  const char* mode;
};

// Goes through the real conversion, so the zone, the band and the cut texts are tested together
// with the matching. Fields not set here stay as the empty braces leave them. Nothing is asserted
// about the conversion, so records without a band or a time reach the matcher too.
contact record_contact(const record_texts& r) {
  hamlog_field_texts f{};
  f.calls = r.calls;
  f.potbl = r.potbl;
  f.date = r.date;
  f.time = r.time;
  f.freq = r.freq;
  f.mode = r.mode;
  contact c;
  contact_of_hamlog(f, c);
  return c;
}

// A confirmation: the call as ADIF writes it, the start in UTC (YYYYMMDD HHMM), the band, the
// mode and the mode group a LoTW report names ("" for none).
struct confirmation_texts {
  const char* call;
  int year, month, day, hour, minute;
  const char* band;
  // May be empty when the group is given, as in the FM case, where PHONE alone decides.
  const char* mode;
  const char* group;
};

// The call is passed on with its slashes, which leaves the portable parts to the matcher. The
// group is not put into the contact; the caller hands it to the matcher beside it.
contact confirmation_contact(const confirmation_texts& t) {
  contact c;
  c.call = t.call;
  c.has_time = true;
  c.utc = {t.year, t.month, t.day, t.hour, t.minute};
  c.band = t.band;
  c.mode = t.mode;
  return c;
}

// Length decides, not position: K1AB/KH6 gives K1AB, four characters against three, and JD1/JA1ABC
// gives the second part. A lone slash has only empty parts and gives an empty call.
TEST(HomeCall, IsTheLongestPartBetweenSlashes) {
  struct {
    const char* call;
    const char* home;
  } cases[] = {
      {"JA1ABC", "JA1ABC"},
      {"JA1ABC/1", "JA1ABC"},
      {"JD1/JA1ABC", "JA1ABC"},
      {"KH0/JA1ABC/P", "JA1ABC"},
      {"VK9/VK3TKB", "VK3TKB"},
      {"JA1ABC/QRP", "JA1ABC"},
      {"K1AB/KH6", "K1AB"},
      {"/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(home_call(c.call), c.home) << c.call;
}

// Station, band and mode group each have to agree before nearness in time counts; the cases change
// one of them at a time and then set two records against each other.
TEST(ConfirmationMatcher, FindsTheNearestRecordOfTheSameStationBandAndModeGroup) {
  // Record 1 JA1ABC on 40m CW at 10:00 UTC on 2024-01-01 unless a case says otherwise.
  struct {
    const char* what;
    std::vector<record_texts> records;
    confirmation_texts confirmation;
    // Minutes allowed on either side, the edge included: with 30, a start at 10:30 finds a record
    // of 10:00 and 10:31 does not. With 0 the minutes must be equal, as where 0830J on 1 January
    // is 23:30 UTC on 31 December.
    std::uint32_t window;
    // Numbers start at 1, which leaves 0 free to mean none.
    std::uint32_t record;      // the one found, 0 for none
    // Counts only matching records in the window: of 09:00 and 10:10 against 10:00, the first is
    // 60 minutes off, so record 2 is found with one candidate.
    std::uint32_t candidates;  // the records in the window
  } cases[] = {
      {"the same contact",
       {{"JA1ABC", "", "240101", "1000U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       1,
       1},
      {"a time in JST is nine hours ahead",
       {{"JA1ABC", "", "240101", "1900J", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       1,
       1},
      {"JST across midnight and the year's end",
       {{"JA1ABC", "", "240101", "0830J", "7", "CW"}},
       {"JA1ABC", 2023, 12, 31, 23, 30, "40m", "CW", ""},
       0,
       1,
       1},
      {"a JST time taken as UTC would be nine hours off",
       {{"JA1ABC", "", "240101", "1000J", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       0,
       0},
      {"the window's edge is inside",
       {{"JA1ABC", "", "240101", "1000U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 30, "40m", "CW", ""},
       30,
       1,
       1},
      {"a minute past the edge is outside",
       {{"JA1ABC", "", "240101", "1000U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 31, "40m", "CW", ""},
       30,
       0,
       0},
      {"before the record, as far",
       {{"JA1ABC", "", "240101", "1000U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 9, 30, "40m", "CW", ""},
       30,
       1,
       1},
      {"a portable part on the record",
       {{"JA1ABC", "1", "240101", "1000U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       1,
       1},
      {"a portable part on the confirmation",
       {{"JA1ABC", "", "240101", "1000U", "7", "CW"}},
       {"JA1ABC/P", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       1,
       1},
      {"a prefix on the confirmation, the record's POTBL holding it",
       {{"JA1ABC", "JD1", "240101", "1000U", "7", "CW"}},
       {"JD1/JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       1,
       1},
      {"a call longer than CALLS, cut as the database holds it",
       {{"JX7KUM", "", "240101", "1000U", "430", "FM"}},
       {"JX7KUMO1", 2024, 1, 1, 10, 0, "70cm", "FM", ""},
       30,
       1,
       1},
      {"letters in either case",
       {{"ja1abc", "", "240101", "1000U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40M", "cw", ""},
       30,
       1,
       1},
      {"another station",
       {{"JA1ABD", "", "240101", "1000U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       0,
       0},
      {"another band",
       {{"JA1ABC", "", "240101", "1000U", "14", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       0,
       0},
      {"a frequency inside the band",
       {{"JA1ABC", "", "240101", "1000U", "7.02", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       1,
       1},
      {"SSB and USB are both phone",
       {{"JA1ABC", "", "240101", "1000U", "14", "SSB"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "20m", "USB", ""},
       30,
       1,
       1},
      {"FM is phone too, by the report's group",
       {{"JA1ABC", "", "240101", "1000U", "430", "FM"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "70cm", "", "PHONE"},
       30,
       1,
       1},
      {"FT8 and RTTY are both data",
       {{"JA1ABC", "", "240101", "1000U", "14", "RTY"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "20m", "FT8", ""},
       30,
       1,
       1},
      {"a HAMLOG mode cut to three characters is data",
       {{"JA1ABC", "", "240101", "1000U", "14", "OLI"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "20m", "MFSK", ""},
       30,
       1,
       1},
      {"CW is not data",
       {{"JA1ABC", "", "240101", "1000U", "14", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "20m", "FT8", ""},
       30,
       0,
       0},
      {"the report's group before its mode",
       {{"JA1ABC", "", "240101", "1000U", "14", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "20m", "SSB", "CW"},
       30,
       1,
       1},
      {"SSTV is image, not phone",
       {{"JA1ABC", "", "240101", "1000U", "14", "SSB"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "20m", "SSTV", ""},
       30,
       0,
       0},
      {"the nearest of two",
       {{"JA1ABC", "", "240101", "0950U", "7", "CW"}, {"JA1ABC", "", "240101", "1003U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       2,
       2},
      {"two as near: the lower number",
       {{"JA1ABC", "", "240101", "0955U", "7", "CW"}, {"JA1ABC", "", "240101", "1005U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       1,
       2},
      {"one in the window of two",
       {{"JA1ABC", "", "240101", "0900U", "7", "CW"}, {"JA1ABC", "", "240101", "1010U", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       2,
       1},
      {"a record without a band matches nothing",
       {{"JA1ABC", "", "240101", "1000U", "", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       0,
       0},
      {"a record without a time matches nothing",
       {{"JA1ABC", "", "      ", "     ", "7", "CW"}},
       {"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""},
       30,
       0,
       0},
  };
  for (const auto& c : cases) {
    // A new matcher for each case, since the window differs and the results of one case must not
    // reach the next.
    confirmation_matcher matcher(c.window);
    // Without a group from the report, none is passed and the matcher has to work from the mode,
    // as for USB against SSB. A group that is given wins over the mode: SSB with the group CW
    // finds a CW record.
    const mode_group group =
        *c.confirmation.group != '\0' ? mode_group_of_name(c.confirmation.group) : mode_group::none;
    matcher.add(confirmation_contact(c.confirmation), group);
    std::uint32_t number = 0;
    // The confirmation is in before the records are offered one by one. Counting up before the
    // call gives the first record number 1, as the table expects; the blank is a record with no
    // mark yet.
    for (const record_texts& r : c.records) matcher.offer(++number, record_contact(r), ' ');
    const confirmation_matcher::result& got = matcher.result_of(0);
    EXPECT_EQ(got.record, c.record) << c.what;
    EXPECT_EQ(got.candidates, c.candidates) << c.what;
  }
}

// Two stations' records are offered in turn, so that a result mixed up between confirmations would
// show in the numbers or the mark.
TEST(ConfirmationMatcher, KeepsTheMarkOfTheRecordFoundAndTheNumbersOfAllInTheWindow) {
  confirmation_matcher matcher(30);
  matcher.add(confirmation_contact({"JA1ABC", 2024, 1, 1, 10, 0, "40m", "CW", ""}),
              mode_group::none);
  matcher.add(confirmation_contact({"W1AW", 2024, 1, 1, 10, 0, "40m", "CW", ""}), mode_group::none);
  // Twenty minutes off and inside the window, so this is the nearest for JA1ABC until record 3
  // comes.
  matcher.offer(1, record_contact({"JA1ABC", "", "240101", "0940U", "7", "CW"}), ' ');
  matcher.offer(2, record_contact({"W1AW", "", "240101", "1000U", "7", "CW"}), ' ');
  // One minute off, it takes the place of record 1, and its mark has to come along with its
  // number.
  matcher.offer(3, record_contact({"JA1ABC", "", "240101", "1001U", "7", "CW"}), 'L');
  // Results are asked for by the order in which the confirmations were added, counted from 0.
  const confirmation_matcher::result& first = matcher.result_of(0);
  EXPECT_EQ(first.record, 3u);
  EXPECT_EQ(first.record_mark, 'L');
  // Record 1 stays listed after losing its place as the nearest; record 2, of the other station,
  // must not appear.
  EXPECT_EQ(first.numbers, (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(matcher.result_of(1).record, 2u);
  EXPECT_EQ(matcher.result_of(1).record_mark, ' ');
}

// Image is a group apart from phone and data, and an empty mode gives none instead of falling into
// data.
TEST(ModeGroup, FollowsLotwsGroups) {
  struct {
    const char* mode;
    mode_group group;
  } cases[] = {
      {"CW", mode_group::cw},      {"cw", mode_group::cw},    {"SSB", mode_group::phone},
      {"AM", mode_group::phone},   {"FM", mode_group::phone}, {"DIGITALVOICE", mode_group::phone},
      {"SSTV", mode_group::image}, {"FT8", mode_group::data}, {"RTTY", mode_group::data},
      {"MFSK", mode_group::data},  {"", mode_group::none}};
  for (const auto& c : cases) EXPECT_EQ(mode_group_of_mode(c.mode), c.group) << c.mode;
  // Group names are read in either case by a function of their own; a word that names no group,
  // such as VOICE, gives none.
  EXPECT_EQ(mode_group_of_name("Phone"), mode_group::phone);
  EXPECT_EQ(mode_group_of_name("DATA"), mode_group::data);
  EXPECT_EQ(mode_group_of_name("VOICE"), mode_group::none);
}

}  // namespace
}  // namespace logxfer
