// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif/adi_reader.h"
#include "adif/adif_contact_reader.h"

namespace logxfer {
namespace {

// The contact of one ADI record, its members as one line.
struct mapped {
  bool taken;
  // The line_of text when the record was taken, else the text of the reason it was not, so a case
  // compares one string whatever the outcome.
  std::string text;
  adif_read_notes notes;
};

// Members stand by position between bars and an empty one keeps its bar, so a value that lands in
// the wrong member changes the line. The 12 bars between the zone and the 0 of a bare contact are
// 11 empty members, band to grid. A member added here shifts every expected text below. The
// contact's number is not part of the line.
std::string line_of(const contact& c) {
  // Date and time take 16 characters and the closing NUL; snprintf cuts anything past the array.
  char start[32];
  std::snprintf(start, sizeof start, "%04d-%02d-%02d %02d:%02d", c.utc.year, c.utc.month, c.utc.day,
                c.utc.hour, c.utc.minute);
  // A zone that the record gave itself is marked with "!", which tells it from the same letter set
  // by default. A route of 0 adds nothing, since a string of that one character would put a NUL
  // byte into the line.
  std::string s = c.call + "|" + c.portable + "|" + start + "|" + c.zone +
                  (c.zone_given ? "!" : "") + "|" + c.band + "|" + c.freq_mhz + "|" + c.mode + "|" +
                  c.submode + "|" + c.rst_sent + "|" + c.rst_rcvd + "|" + c.name + "|" + c.qth +
                  "|" + c.remarks + "|" + c.area_code + "|" + c.grid + "|" +
                  std::to_string(c.dxcc) + "|" + (c.qsl_route ? std::string(1, c.qsl_route) : "") +
                  (c.qsl_sent ? "S" : "") + (c.qsl_rcvd ? "R" : "");
  // Added only when one of the three texts is there, so the other cases end at the QSL marks. The
  // brackets make trailing blanks visible, as in "[7   ]".
  if (!c.hamlog.freq.empty() || !c.hamlog.mode.empty() || !c.hamlog.remarks.empty()) {
    s += "|[" + c.hamlog.freq + "][" + c.hamlog.mode + "][" + c.hamlog.remarks + "]";
  }
  return s;
}

// Maps the fields as the only record of a small file: <EOH> closes an empty header before them and
// <EOR> makes the record complete.
mapped map_adi(const std::string& fields) {
  const std::string file = "<EOH>" + fields + "<EOR>";
  memory_source in(file);
  adi_reader reader(in, "t.adi");
  adif_record r;
  EXPECT_TRUE(reader.next(r));
  contact c;
  cp932_encoder encoder;
  adif_read_notes notes;
  adif_read_note why{};
  // Braced initializers run from left to right, so contact_of_adif has filled notes before they
  // are copied into the third member. With notes placed ahead of taken in the struct, the copy
  // would be made too early. The text waits for the next line because it depends on taken.
  mapped m{contact_of_adif(r, c, encoder, notes, why), "", notes};
  m.text = m.taken ? line_of(c) : adif_read_note_text(why);
  return m;
}

// The length is counted in bytes from the value itself: K1A under CALL gives <CALL:3>K1A, and
// UTF-8 or Shift-JIS values get their byte count.
std::string tag(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

// The three fields without which a record is skipped. The small letters and the "/3" make each
// case built on it start with "JA1ABC|3|2024-01-01 23:59|".
const std::string basic =
    tag("CALL", "ja1abc/3") + tag("QSO_DATE", "20240101") + tag("TIME_ON", "2359");

// Each case compares the whole line, so it also fails when a field fills a member besides its own.
// In the RMKS case the 4 bytes "A  B" and 42 blanks make up the full width of 46.
TEST(AdifContact, EachFieldGoesToItsPlace) {
  const struct {
    const char* what;
    std::string fields;
    std::string expected;
  } cases[] = {
      {"the least a record needs; the QSL route the bureau", basic,
       "JA1ABC|3|2024-01-01 23:59|U||||||||||||0|J"},
      {"seconds dropped, a prefix before the call as its portable part",
       tag("CALL", "KH6/JA1ABC") + tag("QSO_DATE", "20240229") + tag("TIME_ON", "000059"),
       "JA1ABC|KH6|2024-02-29 00:00|U||||||||||||0|J"},
      {"WSJT-X's FT4: band, frequency, mode and submode, reports, grid",
       basic + tag("band", "20M") + tag("freq", "14.080") + tag("mode", "mfsk") +
           tag("submode", "ft4") + tag("rst_sent", "-10") + tag("rst_rcvd", "+03") +
           tag("gridsquare", "PM95"),
       "JA1ABC|3|2024-01-01 23:59|U|20m|14.080|MFSK|FT4|-10|+03|||||PM95|0|J"},
      {"this program's own fields: zone, code, QSL route, HAMLOG texts (RMKS filled to its "
       "width again)",
       basic + tag("APP_LOGXFER_ZONE", "J") + tag("APP_LOGXFER_CODE", "100101") +
           tag("APP_LOGXFER_QSL", "N") + tag("APP_LOGXFER_FREQ", "7   ") +
           tag("APP_LOGXFER_MODE", "CW ") + tag("APP_LOGXFER_RMKS", "A  B") + tag("QSL_SENT", "Y") +
           tag("QSL_RCVD", "y"),
       "JA1ABC|3|2024-01-01 23:59|J!||||||||||100101||0|NSR|[7   ][CW ][A  B" +
           std::string(42, ' ') + "]"},
      {"a numeric CNTY is the area code of a station in Japan", basic + tag("CNTY", "1001"),
       "JA1ABC|3|2024-01-01 23:59|U||||||||||1001||0|J"},
      {"but not of a station elsewhere, nor when DXCC says elsewhere",
       tag("CALL", "JA1ABC") + tag("QSO_DATE", "20240101") + tag("TIME_ON", "0000") +
           tag("DXCC", "291") + tag("CNTY", "1001"),
       "JA1ABC||2024-01-01 00:00|U||||||||||||291|J"},
      {"QSL_SENT N or R and QSL_RCVD N set no mark",
       basic + tag("QSL_SENT", "N") + tag("QSL_RCVD", "R"),
       "JA1ABC|3|2024-01-01 23:59|U||||||||||||0|J"},
      {"the _INTL forms win, converted to Shift-JIS; plain text stays",
       basic + tag("NAME", "Taro") + tag("NAME_INTL", "\xe5\xa4\xaa\xe9\x83\x8e") +
           tag("QTH", "Tokyo") + tag("COMMENT", "tnx"),
       "JA1ABC|3|2024-01-01 23:59|U|||||||\x91\xbe\x98\x59|Tokyo|tnx|||0|J"},
      {"Shift-JIS text as a Japanese program writes it is kept",
       basic + tag("NAME", "\x91\xbe\x98\x59"),
       "JA1ABC|3|2024-01-01 23:59|U|||||||\x91\xbe\x98\x59|||||0|J"},
      {"a zone letter other than J or U says nothing of the zone; this program's own record "
       "without APP_LOGXFER_QSL had no QSL mark",
       basic + tag("APP_LOGXFER_ZONE", "X"), "JA1ABC|3|2024-01-01 23:59|U||||||||||||0|"},
      {"a field given again: the first that holds a value counts; names near a field's are "
       "none of them",
       basic + tag("MODE", "") + tag("MODE", "FT8") + tag("MODE", "CW") + tag("BAND", "40m") +
           tag("BAND", "20m") + tag("BANDS", "2m") + tag("BAN", "6m") + tag("GRIDSQUAREX", "AA00") +
           tag("G", "x"),
       "JA1ABC|3|2024-01-01 23:59|U|40m||FT8|||||||||0|J"},
  };
  for (const auto& c : cases) {
    const mapped m = map_adi(c.fields);
    // A failure here does not stop the table, and the comparison below then prints the reason for
    // the skip.
    EXPECT_TRUE(m.taken) << c.what;
    EXPECT_EQ(m.text, c.expected) << c.what;
  }
}

// Each row has a single defect, so only one reason can apply. A call of blanks counts as missing,
// while a date or time that is present but malformed, such as one of 7 digits or with a colon,
// counts as nonexistent.
TEST(AdifContact, RecordsWithoutCallDateOrTimeAreSkippedWithTheirReason) {
  const struct {
    std::string fields;
    const char* why;
  } cases[] = {
      {tag("QSO_DATE", "20240101") + tag("TIME_ON", "0000"), "skipped: no CALL"},
      {tag("CALL", "  ") + tag("QSO_DATE", "20240101") + tag("TIME_ON", "0000"),
       "skipped: no CALL"},
      {tag("CALL", "K1A") + tag("TIME_ON", "0000"), "skipped: no QSO_DATE or TIME_ON"},
      {tag("CALL", "K1A") + tag("QSO_DATE", "20240101"), "skipped: no QSO_DATE or TIME_ON"},
      {tag("CALL", "K1A") + tag("QSO_DATE", "20230229") + tag("TIME_ON", "0000"),
       "skipped: a date or time that does not exist"},
      {tag("CALL", "K1A") + tag("QSO_DATE", "20240101") + tag("TIME_ON", "2400"),
       "skipped: a date or time that does not exist"},
      {tag("CALL", "K1A") + tag("QSO_DATE", "2024011") + tag("TIME_ON", "0000"),
       "skipped: a date or time that does not exist"},
      {tag("CALL", "K1A") + tag("QSO_DATE", "20240101") + tag("TIME_ON", "12:00"),
       "skipped: a date or time that does not exist"},
  };
  for (const auto& c : cases) {
    const mapped m = map_adi(c.fields);
    EXPECT_FALSE(m.taken) << c.fields;
    EXPECT_EQ(m.text, c.why) << c.fields;
  }
}

TEST(AdifContact, CharactersShiftJisCannotHoldBecomeQuestionMarksAndAreNoted) {
  // An e with acute accent and an emoji: no place in code page 932. Bytes that are neither UTF-8
  // nor Shift-JIS the same.
  const mapped m =
      map_adi(basic + tag("NAME_INTL", "Ren\xc3\xa9 \xf0\x9f\x98\x80") + tag("QTH", "\xff\x80x"));
  ASSERT_TRUE(m.taken);
  // One question mark stands for each character, not each byte: the two bytes of the accented e
  // give one, the four of the emoji one. The bytes \xff and \x80 form no character and give one
  // each.
  EXPECT_EQ(m.text, "JA1ABC|3|2024-01-01 23:59|U|||||||Ren? ?|??x||||0|J");
  EXPECT_TRUE(m.notes.has(adif_read_note::text_replaced));
  // Text that converts whole leaves the note unset.
  EXPECT_FALSE(map_adi(basic + tag("NAME", "Rene")).notes.has(adif_read_note::text_replaced));
}

// The reader over a file: skipped records told to the listener with their texts, contacts
// numbered by their record.
struct skip_list final : skip_listener {
  std::vector<std::string> lines;
  void skipped(const input_skip& s) override {
    // The texts are copied into a line of the list's own, which can be compared after the reader
    // has moved on. The reason comes without its prefix, which is put back here.
    lines.push_back(std::to_string(s.number) + "," + std::string(s.call) + "," +
                    std::string(s.date) + "," + std::string(s.time) + "," +
                    std::string(skipped_prefix) + std::string(s.why));
  }
};

TEST(AdifContactReader, NumbersContactsByRecordAndTellsTheSkipped) {
  // Four records: a good one, one with month 13, a good one, and one without <EOR>, which the
  // file's end cuts off.
  const std::string file = "<EOH>" + basic + "<EOR>" + tag("CALL", "K1A") +
                           tag("QSO_DATE", "20241301") + tag("TIME_ON", "1200") + "<EOR>" +
                           tag("CALL", "W1AW") + tag("QSO_DATE", "20241231") +
                           tag("TIME_ON", "1200") + "<EOR>" + tag("CALL", "N0X");
  memory_source in(file);
  skip_list skips;
  adif_contact_reader reader(adif_form::adi, in, "t.adi", skips);
  contact c;
  std::vector<std::string> taken;
  while (reader.next(c)) taken.push_back(std::to_string(c.number) + " " + c.call);
  // Skipped records use up their numbers, so W1AW is 3 and not 2.
  EXPECT_EQ(taken, (std::vector<std::string>{"1 JA1ABC", "3 W1AW"}));
  // Checked after the loop, because record 4 is told only while the reader looks for a contact
  // after W1AW. Dates and times appear as the record wrote them, and missing ones are empty
  // between their commas.
  EXPECT_EQ(skips.lines, (std::vector<std::string>{
                             "2,K1A,20241301,1200,skipped: a date or time that does not exist",
                             "4,N0X,,,skipped: the file ends inside the record"}));
}

}  // namespace
}  // namespace logxfer
