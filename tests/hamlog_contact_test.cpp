// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_contact.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace logxfer {
namespace {

// A record image from its sixteen field texts, each blank-padded to its width.
std::string image_text(const std::array<std::string, 16>& fields) {
  // The image opens with one blank, the byte a dBASE record keeps ahead of its fields to mark it
  // as not deleted; the sixteen fields follow without separators.
  std::string image = " ";
  for (std::size_t i = 0; i < fields.size(); ++i) {
    std::string f = fields[i];
    // Pads a short text to its column width. A longer text would be cut here instead of shifting
    // the fields behind it, so a case's text has to fit its field.
    f.resize(hamlog_fields[i].length, ' ');
    image += f;
  }
  return image;
}

hamlog_record image_of(const std::string& text) {
  hamlog_record r;
  // The copy below takes hamlog_record_size bytes whatever the text holds, and this check does not
  // stop the run, so callers must pass a whole image.
  EXPECT_EQ(text.size(), hamlog_record_size);
  std::memcpy(r.bytes, text.data(), hamlog_record_size);
  return r;
}

// Built from pointer and length, so zero bytes and blanks at the end stay in the comparison.
std::string text_of(const hamlog_record& r) { return {r.bytes, hamlog_record_size}; }

// The place may span neighbouring fields: hamlog_field_place("DATE", "TIME") yields one text of 11
// characters, such as "9912311630U".
std::string field(const hamlog_record& r, hamlog_place p) { return {r.bytes + p.offset, p.length}; }

contact contact_of(const std::string& image_text) {
  contact c;
  // The record is a temporary that lives to the end of this statement, so its bytes are still
  // there while contact_of_hamlog reads the field texts.
  contact_of_hamlog(hamlog_field_texts_of(image_of(image_text)), c);
  return c;
}

hamlog_record record_of(const contact& c, hamlog_zone zone, hamlog_notes& notes) {
  hamlog_record r;
  // Filled with 'X' first, so a byte that make_hamlog_record leaves unwritten shows up in the
  // comparison instead of passing as a blank.
  std::memset(r.bytes, 'X', sizeof r.bytes);
  make_hamlog_record(c, zone, r, notes);
  return r;
}

// A contact as a reader without a HAMLOG form of it gives one.
contact plain_contact() {
  // The HAMLOG texts of the contact stay unset here; a test that needs an earlier FREQ, MODE or
  // RMKS text puts it into c.hamlog itself.
  contact c;
  c.call = "JA1ABC";
  c.has_time = true;
  c.utc = {2024, 5, 6, 7, 8};
  c.zone = 'U';
  c.band = "40m";
  c.mode = "CW";
  c.rst_sent = "599";
  c.rst_rcvd = "579";
  return c;
}

// Records as this program and HAMLOG write them come back from their contact byte for byte.
TEST(HamlogContact, RecordImagesComeBackFromTheirContactUnchanged) {
  const std::string images[] = {
      // A station log's record: JST, remarks head and tail at their places, 20 m as "14.".
      image_text({"JX1ABC", "3", "921021", "1234J", "599", "579", "14.", "CW", "100101", "TARO",
                  "SAMPLE CITY", "", "J", std::string("HELLO WORLD").append(29, ' ') + "TAIL", " ",
                  "*"}),
      // Japanese text filling NAME and QTH, a grid, the 80 m text of the station log's code 8,
      // a mode outside the table, UTC across a year end.
      image_text({"W1AW", "", "991231", "2359U", "59", "57", "3.8", "x", "",
                  "\x8e\x52\x93\x63\x91\xbe\x98\x59\x8e\x52\x93\x63",
                  "\x93\x8c\x8b\x9e\x93\x73 CITY", "FN31PR", "D", "QSL  VIA   BURO", "*", "*"}),
      // Everything blank but the call: no time, no band, no mode.
      image_text({"JA1ZZZ", "", "", "", "", "", "", "", "", "", "", "", "", "", "", ""}),
  };
  for (const std::string& text : images) {
    hamlog_notes notes;
    // The whole record is compared, padding and first byte included. auto_zone writes the time in
    // the zone the record came with; with jst, "991231" "2359U" would come back as "000101"
    // "0859J".
    EXPECT_EQ(text_of(record_of(contact_of(text), hamlog_zone::auto_zone, notes)), text);
  }
}

TEST(HamlogContact, FieldTextsBecomeTheContactsMembers) {
  // The inputs differ from the expected members on purpose: the call is raised to capitals while
  // the grid keeps its case, the name loses its outer blanks, and FT4 becomes mode MFSK with
  // submode FT4.
  const contact c = contact_of(image_text(
      {"jx1abc", "3", "921021", "0830J", "599", "57", "7", "FT4", "100101", " TARO ", "SAMPLE CITY",
       "PM95vq", "J", "HELLO  WORLD" + std::string(28, ' ') + "TAIL", "*", " "}));
  EXPECT_EQ(c.call, "JX1ABC");
  EXPECT_EQ(c.portable, "3");
  ASSERT_TRUE(c.has_time);
  EXPECT_EQ(c.utc.year, 1992);
  EXPECT_EQ(c.utc.month, 10);
  EXPECT_EQ(c.utc.day, 20);  // 08:30 JST is 23:30 UTC the day before
  EXPECT_EQ(c.utc.hour, 23);
  EXPECT_EQ(c.utc.minute, 30);
  EXPECT_EQ(c.zone, 'J');
  EXPECT_EQ(c.band, "40m");
  // "7" names only a band, not an exact frequency, so the contact gets "40m" and no frequency.
  EXPECT_EQ(c.freq_mhz, "");
  EXPECT_EQ(c.mode, "MFSK");
  EXPECT_EQ(c.submode, "FT4");
  EXPECT_EQ(c.rst_sent, "599");
  EXPECT_EQ(c.rst_rcvd, "57");
  EXPECT_EQ(c.name, "TARO");
  EXPECT_EQ(c.qth, "SAMPLE CITY");
  // Each run of blanks becomes one blank, both the two inside the head and the 28 before the tail.
  EXPECT_EQ(c.remarks, "HELLO WORLD TAIL");
  EXPECT_EQ(c.area_code, "100101");
  EXPECT_EQ(c.grid, "PM95vq");
  EXPECT_EQ(c.qsl_route, 'J');
  EXPECT_TRUE(c.qsl_sent);
  EXPECT_FALSE(c.qsl_rcvd);
  // The HAMLOG texts are kept beside the converted members, FREQ with its padding, so that a
  // record made from the contact can show them again.
  EXPECT_EQ(c.hamlog.freq, "7   ");
  EXPECT_EQ(c.hamlog.mode, "FT4");
  EXPECT_EQ(c.hamlog.remarks.size(), hamlog_remarks_width);
}

TEST(HamlogContact, AQslRouteIsAVisibleCharacter) {
  // Control characters (1E, 7F) and bytes above ASCII (B1) give route 0, as a blank or an empty
  // field does; '*' is visible and therefore stands as a route.
  struct {
    const char* qsl;
    char route;
  } cases[] = {{"J", 'J'}, {" ", 0}, {"", 0}, {"\x1e", 0}, {"\x7f", 0}, {"\xb1", 0}, {"*", '*'}};
  for (const auto& k : cases) {
    contact c;
    // The braces leave the other texts empty, so the conversion must also cope with a record that
    // has nothing but a QSL field.
    hamlog_field_texts f{};
    f.qsl = k.qsl;
    contact_of_hamlog(f, c);
    EXPECT_EQ(c.qsl_route, k.route) << k.qsl;
  }
}

TEST(HamlogContact, DatesAndTimesThatDoNotExistGiveNoTime) {
  // Year 00 is 2000, a leap year, so 29 February exists there but not in 01. Month 13, day 0, hour
  // 24, minute 60, an unknown zone letter and a blank inside the date each give no time; a
  // lower-case zone letter is accepted.
  struct {
    const char* date;
    const char* time;
    bool valid;
  } cases[] = {
      {"000229", "1200U", true},  {"010229", "1200U", false},
      {"921321", "1200U", false}, {"921000", "1200U", false},
      {"921021", "2400U", false}, {"921021", "1260U", false},
      {"921021", "1200X", false}, {"92102 ", "1200U", false},
      {"921021", "1200u", true},  {"", "", false},
  };
  for (const auto& k : cases) {
    contact c;
    hamlog_field_texts f{};
    f.date = k.date;
    f.time = k.time;
    contact_of_hamlog(f, c);
    EXPECT_EQ(c.has_time, k.valid) << k.date << ' ' << k.time;
  }
}

TEST(HamlogContact, JapanTimeMovesBackAcrossMidnightMonthAndYearEnds) {
  // Nine hours are taken off a J time: 05:00 on 2000-01-01 becomes 20:00 on 1999-12-31, and 08:59
  // on 2024-03-01 becomes 23:59 on the leap day. Two-digit years up to 49 belong to 20xx, and 50
  // onwards to 19xx, as the last two cases show from both sides.
  struct {
    const char* date;
    const char* time;
    contact_time utc;
  } cases[] = {
      {"000101", "0500J", {1999, 12, 31, 20, 0}}, {"240301", "0859J", {2024, 2, 29, 23, 59}},
      {"230301", "0000J", {2023, 2, 28, 15, 0}},  {"491231", "0900J", {2049, 12, 31, 0, 0}},
      {"500101", "0000U", {1950, 1, 1, 0, 0}},
  };
  for (const auto& k : cases) {
    contact c;
    hamlog_field_texts f{};
    f.date = k.date;
    f.time = k.time;
    contact_of_hamlog(f, c);
    // Ends the test at once when there is no time, since the members of utc would mean nothing
    // then.
    ASSERT_TRUE(c.has_time) << k.date;
    EXPECT_EQ(c.utc.year, k.utc.year) << k.date;
    EXPECT_EQ(c.utc.month, k.utc.month) << k.date;
    EXPECT_EQ(c.utc.day, k.utc.day) << k.date;
    EXPECT_EQ(c.utc.hour, k.utc.hour) << k.date;
    EXPECT_EQ(c.utc.minute, k.utc.minute) << k.date;
  }
}

TEST(HamlogContact, TheZoneChoiceSetsTheTimeAndItsLetter) {
  // A dxcc of 0 means that the source named no entity, and the call's prefix then decides. The
  // calls sit on the edges of the Japanese ranges: JS is inside and JT outside, 8N inside and 8O
  // outside, and JD1 is treated as outside although JD2 is inside.
  struct {
    const char* call;
    int dxcc;
    bool zone_given;
    char zone;
    hamlog_zone choice;
    const char* date_time;
  } cases[] = {
      // 1999-12-31 16:30 UTC is 2000-01-01 01:30 JST.
      {"W1AW", 0, true, 'U', hamlog_zone::auto_zone, "9912311630U"},
      {"W1AW", 0, true, 'J', hamlog_zone::auto_zone, "0001010130J"},
      {"W1AW", 0, true, 'U', hamlog_zone::jst, "0001010130J"},
      {"JA1ABC", 0, true, 'J', hamlog_zone::utc, "9912311630U"},
      // The source gave no zone: JST for a station in Japan, UTC for the others.
      {"JA1ABC", 0, false, 'U', hamlog_zone::auto_zone, "0001010130J"},
      {"JS1ABC", 0, false, 'U', hamlog_zone::auto_zone, "0001010130J"},
      {"7K1XYZ", 0, false, 'U', hamlog_zone::auto_zone, "0001010130J"},
      {"8N1AAA", 0, false, 'U', hamlog_zone::auto_zone, "0001010130J"},
      {"JT1BH", 0, false, 'U', hamlog_zone::auto_zone, "9912311630U"},
      {"JD1BMM", 0, false, 'U', hamlog_zone::auto_zone, "9912311630U"},
      {"JD2ABC", 0, false, 'U', hamlog_zone::auto_zone, "0001010130J"},
      {"8O1XX", 0, false, 'U', hamlog_zone::auto_zone, "9912311630U"},
      {"W1AW", 0, false, 'U', hamlog_zone::auto_zone, "9912311630U"},
      // The entity the source gave wins over the prefix.
      {"W1AW", 339, false, 'U', hamlog_zone::auto_zone, "0001010130J"},
      {"JA1ABC", 291, false, 'U', hamlog_zone::auto_zone, "9912311630U"},
  };
  for (const auto& k : cases) {
    contact c = plain_contact();
    c.call = k.call;
    c.dxcc = k.dxcc;
    c.zone_given = k.zone_given;
    c.zone = k.zone;
    // One instant serves all cases, always in UTC even where zone is 'J'; zone only tells how the
    // source wrote it. In Japan it falls into the next day, month, year and century, so a date
    // left unconverted cannot pass.
    c.utc = {1999, 12, 31, 16, 30};
    hamlog_notes notes;
    const hamlog_record r = record_of(c, k.choice, notes);
    EXPECT_EQ(field(r, hamlog_field_place("DATE", "TIME")), k.date_time) << k.call;
  }
}

TEST(HamlogContact, ZoneWordsOfTheCommandLine) {
  // Starts at a value other than the one the first word gives, so that a parse which returned true
  // without storing anything would be noticed.
  hamlog_zone z = hamlog_zone::utc;
  EXPECT_TRUE(parse_hamlog_zone("auto", z));
  EXPECT_EQ(z, hamlog_zone::auto_zone);
  EXPECT_TRUE(parse_hamlog_zone("jst", z));
  EXPECT_EQ(z, hamlog_zone::jst);
  EXPECT_TRUE(parse_hamlog_zone("utc", z));
  EXPECT_EQ(z, hamlog_zone::utc);
  // Zone words are matched in lower case only, and an empty word is refused rather than taken as
  // auto.
  EXPECT_FALSE(parse_hamlog_zone("UTC", z));
  EXPECT_FALSE(parse_hamlog_zone("", z));
}

TEST(HamlogContact, CallsAndPortableDesignationsAreCutAndNoted) {
  // CALLS holds six characters and POTBL three, read here as one text of nine. A call that is too
  // long is cut, not carried over into POTBL: "KH6/JA1ABC" leaves "KH6/JA" and three blanks. Each
  // field has its own note, so cutting "QRP1" does not mark the call.
  struct {
    const char* call;
    const char* portable;
    const char* calls_potbl;
    bool call_cut;
    bool portable_cut;
  } cases[] = {
      {"JA1ABC", "3", "JA1ABC3  ", false, false},   {"JA1AB", "", "JA1AB    ", false, false},
      {"JA1ABCD", "", "JA1ABC   ", true, false},    {"KH6/JA1ABC", "", "KH6/JA   ", true, false},
      {"JA1ABC", "QRP1", "JA1ABCQRP", false, true},
  };
  for (const auto& k : cases) {
    contact c = plain_contact();
    c.call = k.call;
    c.portable = k.portable;
    hamlog_notes notes;
    const hamlog_record r = record_of(c, hamlog_zone::utc, notes);
    EXPECT_EQ(field(r, hamlog_field_place("CALLS", "POTBL")), k.calls_potbl) << k.call;
    EXPECT_EQ(notes.has(hamlog_note::call_cut), k.call_cut) << k.call;
    EXPECT_EQ(notes.has(hamlog_note::portable_cut), k.portable_cut) << k.call;
  }
}

// 山田 (8E 52, 93 63) and 東京 (93 8C, 8B 9E): two bytes a character.
TEST(HamlogContact, JapaneseTextIsCutAtACharacterBoundary) {
  // The second bytes, 52 and 63, are also the ASCII codes of 'R' and 'c'. A cut therefore cannot
  // be judged from the last byte alone; the text has to be walked from its start.
  const std::string yamada = "\x8e\x52\x93\x63";
  // NAME is 12 bytes wide. "A" and three times 4 bytes make 13, and a cut at 12 would leave the
  // lead byte 93 alone; the field ends after 11 bytes and a blank fills it. Half-width kana take
  // one byte each, so 13 of them are cut to exactly 12.
  struct {
    std::string name;
    std::string field;
    bool cut;
  } cases[] = {
      {yamada + yamada + yamada, yamada + yamada + yamada, false},                  // 12 bytes
      {yamada + yamada + yamada + yamada, yamada + yamada + yamada, true},          // 16 bytes
      {"A" + yamada + yamada + yamada, "A" + yamada + yamada + "\x8e\x52 ", true},  // no half
      {"ABCDEFGHIJK" + yamada, "ABCDEFGHIJK ", true},
      {"\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc\xbd",
       "\xb1\xb2\xb3\xb4\xb5\xb6\xb7\xb8\xb9\xba\xbb\xbc", true},  // half-width kana: one byte each
      {"TARO\nJIRO\t", "TARO JIRO   ", false},  // control characters become blanks
  };
  for (const auto& k : cases) {
    contact c = plain_contact();
    c.name = k.name;
    hamlog_notes notes;
    const hamlog_record r = record_of(c, hamlog_zone::utc, notes);
    EXPECT_EQ(field(r, hamlog_field_place("NAME")), k.field);
    EXPECT_EQ(notes.has(hamlog_note::name_cut), k.cut);
  }
  contact c = plain_contact();
  // QTH is 28 bytes wide, so the first two-byte character would lie across its end and is dropped
  // whole.
  c.qth = std::string(27, 'Q') + "\x93\x8c\x8b\x9e";
  hamlog_notes notes;
  const hamlog_record r = record_of(c, hamlog_zone::utc, notes);
  EXPECT_EQ(field(r, hamlog_field_place("QTH")), std::string(27, 'Q') + " ");
  EXPECT_TRUE(notes.has(hamlog_note::qth_cut));
  // A cut is noted for the field concerned only.
  EXPECT_FALSE(notes.has(hamlog_note::name_cut));
}

TEST(HamlogContact, TheFreqTextComesFromTheBandOrTheFrequency) {
  struct {
    const char* band;
    const char* freq_mhz;
    const char* hamlog_freq;
    const char* field;
  } cases[] = {
      {"40m", "", "", "7   "},
      {"20M", "", "", "14. "},
      {"2m", "", "", "144 "},
      {"23cm", "", "", "1200"},
      {"3cm", "", "", "10G "},
      {"", "7.074", "", "7   "},
      {"", "430.100", "", "430 "},
      // The HAMLOG text stays while it still names the contact's band.
      {"80m", "", "3.8 ", "3.8 "},
      {"23cm", "", "1296", "1296"},
      {"40m", "", "3.8 ", "7   "},
      // Neither a band nor a text of the table: the odd text as HAMLOG held it.
      {"", "", "-1  ", "-1  "},
  };
  for (const auto& k : cases) {
    contact c = plain_contact();
    // Replaces the "40m" of plain_contact also when the case has an empty band, as otherwise the
    // frequency or the odd HAMLOG text would never be consulted.
    c.band = k.band;
    c.freq_mhz = k.freq_mhz;
    c.hamlog.freq = k.hamlog_freq;
    hamlog_notes notes;
    const hamlog_record r = record_of(c, hamlog_zone::utc, notes);
    EXPECT_EQ(field(r, hamlog_field_place("FREQ")), k.field) << k.band << k.freq_mhz;
    EXPECT_FALSE(notes.has(hamlog_note::freq_left_out)) << k.band << k.freq_mhz;
  }
  // No band at all and bands without a FREQ text end alike: a blank field and a note, not the text
  // of a nearby band.
  for (const char* band : {"", "5m", "submm"}) {
    contact c = plain_contact();
    c.band = band;
    hamlog_notes notes;
    const hamlog_record r = record_of(c, hamlog_zone::utc, notes);
    EXPECT_EQ(field(r, hamlog_field_place("FREQ")), "    ") << band;
    EXPECT_TRUE(notes.has(hamlog_note::freq_left_out)) << band;
  }
}

TEST(HamlogContact, ModesAndSubmodesBecomeHamlogsModeText) {
  // cut says that the text was shortened to MODE's three characters, folded that a submode was
  // given up for a broader mode. PSK31 as "PSK" is only cut, USB as "SSB" only folded, JT9H as
  // "JT9" both. "RTY" for RTTY is the table's own form and counts as neither.
  struct {
    const char* mode;
    const char* submode;
    const char* hamlog_mode;
    const char* field;
    bool cut, folded, left_out;
  } cases[] = {
      {"CW", "", "", "CW ", false, false, false},
      {"RTTY", "", "", "RTY", false, false, false},
      {"FT8", "", "", "FT8", false, false, false},
      {"MFSK", "FT4", "", "FT4", false, false, false},
      {"mfsk", "ft4", "", "FT4", false, false, false},
      {"SSB", "USB", "", "SSB", false, true, false},  // HAMLOG logs a sideband as SSB
      {"PSK", "PSK31", "", "PSK", true, false, false},
      {"MFSK", "JT9H", "", "JT9", true, true, false},
      {"", "", "", "   ", false, false, true},
      {"OLIVIA", "", "", "OLI", true, false, false},
      // HAMLOG's own text stays while it still says the mode; one longer than MODE (a CSV's)
      // gives the field the table's own form for it.
      {"RTTY", "", "RTTY", "RTY", false, false, false},
      {"RTTY", "", "RTY", "RTY", false, false, false},
      {"OLIVIA", "", "OLIVIA", "OLI", true, false, false},
      {"", "", "x  ", "x  ", false, false, false},
      {"CW", "", "SSB", "CW ", false, false, false},
  };
  for (const auto& k : cases) {
    contact c = plain_contact();
    c.mode = k.mode;
    c.submode = k.submode;
    c.hamlog.mode = k.hamlog_mode;
    hamlog_notes notes;
    const hamlog_record r = record_of(c, hamlog_zone::utc, notes);
    EXPECT_EQ(field(r, hamlog_field_place("MODE")), k.field) << k.mode << '/' << k.submode;
    EXPECT_EQ(notes.has(hamlog_note::mode_cut), k.cut) << k.mode << '/' << k.submode;
    EXPECT_EQ(notes.has(hamlog_note::submode_folded), k.folded) << k.mode << '/' << k.submode;
    EXPECT_EQ(notes.has(hamlog_note::mode_left_out), k.left_out) << k.mode << '/' << k.submode;
  }
}

TEST(HamlogContact, RemarksKeepTheirLayoutWhileItHoldsTheirText) {
  // Head of 11, gap of 29 and tail from column 40, padded to the full 46 bytes of RMKS.
  const std::string layout = std::string("HELLO WORLD").append(29, ' ') + "TAIL  ";
  struct {
    std::string remarks;
    std::string layout;
    std::string field;
    bool cut;
  } cases[] = {
      {"HELLO WORLD TAIL", layout, layout, false},
      // Remarks changed on the way: the layout no longer holds them.
      {"HELLO TAIL", layout, "HELLO TAIL", false},
      {"NO LAYOUT", "", "NO LAYOUT", false},
      // A layout whose blanks at the end were trimmed on the way.
      {"HELLO WORLD TAIL", std::string("HELLO WORLD").append(29, ' ') + "TAIL",
       std::string("HELLO WORLD").append(29, ' ') + "TAIL", false},
      {std::string(45, 'R') + "\x93\x8c", "", std::string(45, 'R'), true},
  };
  for (const auto& k : cases) {
    contact c = plain_contact();
    c.remarks = k.remarks;
    // The layout is used only while its text, with runs of blanks made single, equals c.remarks;
    // otherwise the remarks are written from the first column.
    c.hamlog.remarks = k.layout;
    hamlog_notes notes;
    const hamlog_record r = record_of(c, hamlog_zone::utc, notes);
    std::string expected = k.field;
    // RMKS is written over its full width, so the expected text is padded likewise. In the last
    // case 45 characters and a two-byte one make 47 bytes: the character goes, and column 46 is
    // blank.
    expected.resize(hamlog_remarks_width, ' ');
    EXPECT_EQ(field(r, hamlog_field_place("RMKS")), expected) << k.remarks;
    EXPECT_EQ(notes.has(hamlog_note::remarks_cut), k.cut) << k.remarks;
  }
}

// The layout is compared with the remarks eight bytes at a time where it can be: a blank, a
// zero byte or a changed byte at any place, whichever word it falls in, still decides.
TEST(HamlogContact, ALayoutHoldsTheRemarksOnlyByteForByte) {
  for (std::size_t head = 1; head <= 24; ++head) {
    // "ABCDEFG HIJ..." of head characters, a blank every eighth, a gap, and a tail.
    std::string first;
    // A head of 10 reads "ABCDEFG IJ". The single blanks inside must not be mistaken for the gap,
    // and heads of 1 to 24 move the start of the gap through each position of an eight-byte word.
    for (std::size_t i = 0; i < head; ++i) first += i % 8 == 7 ? ' ' : static_cast<char>('A' + i);
    // Heads of 8, 16 and 24 would end in a blank. It would merge into the gap, and the head could
    // not come back whole.
    if (first.back() == ' ') first.back() = 'Z';
    // The gap shrinks as the head grows, so the tail begins at column 40 each time.
    std::string layout = first + std::string(hamlog_remarks_width - 6 - head, ' ') + "TAIL";
    layout.resize(hamlog_remarks_width, ' ');
    const std::string remarks = first + " TAIL";

    contact c;
    c.hamlog.remarks = layout;
    c.remarks = remarks;
    hamlog_remarks_parts parts = hamlog_remarks_of(c);
    EXPECT_EQ(parts.first, first) << layout;
    EXPECT_EQ(parts.second, "TAIL") << layout;

    // The text of the layout is the remarks, also with a zero byte in the gap, a blank of it.
    char text[hamlog_remarks_width];
    // Both constructor arguments are evaluated before the string copies anything, so text is
    // already filled. The result is no longer than the layout, as blanks are only dropped, and one
    // of full width fits.
    EXPECT_EQ(std::string(text, hamlog_remarks_text(layout, text)), remarks);
    // The second byte of the gap; with a head of at most 24 it lies well before the tail.
    c.hamlog.remarks[head + 1] = '\0';
    EXPECT_EQ(std::string(text, hamlog_remarks_text(c.hamlog.remarks, text)), remarks);
    parts = hamlog_remarks_of(c);
    EXPECT_EQ(parts.second, "TAIL") << layout;
    // The intact layout is put back, so that the changes below are to the remarks alone.
    c.hamlog.remarks = layout;

    // Any byte of the remarks changed: the layout holds them no more, and the remarks are the
    // first part whole.
    for (std::size_t k = 0; k < remarks.size(); ++k) {
      c.remarks = remarks;
      // Swapping a blank for 'X' and anything else for a blank changes the byte for certain. New
      // blanks are the harder case, because blanks are what the comparison folds together.
      c.remarks[k] = c.remarks[k] == ' ' ? 'X' : ' ';
      parts = hamlog_remarks_of(c);
      EXPECT_EQ(parts.first, c.remarks) << layout << " at " << k;
      EXPECT_EQ(parts.second, "") << layout << " at " << k;
    }
    // Remarks one character shorter or longer.
    for (const std::string& other : {remarks.substr(0, remarks.size() - 1), remarks + "S"}) {
      c.remarks = other;
      EXPECT_EQ(hamlog_remarks_of(c).first, other) << layout;
    }
  }
}

TEST(HamlogContact, RemarksSplitIntoTheCsvFilesTwoPartsAndBack) {
  // At least two blanks must part head and tail, as a single one is ordinary text. The tail starts
  // at column 40 where that leaves room, else it ends at column 46: 13 characters start at 33, and
  // after a head of 39 "TAIL" starts at 42. With a head of 41 only one blank would remain, so the
  // layout is refused.
  struct {
    std::string first, second;
    bool fits;
    std::string layout;  // as written, blanks padded by the test
  } cases[] = {
      {"HELLO WORLD", "TAIL", true, std::string("HELLO WORLD").append(29, ' ') + "TAIL"},
      {"HELLO WORLD", "", true, "HELLO WORLD"},
      {"HELLO", "A LONGER TAIL", true, "HELLO" + std::string(28, ' ') + "A LONGER TAIL"},
      {std::string(39, 'H'), "TAIL", true, std::string(39, 'H') + std::string(3, ' ') + "TAIL"},
      {std::string(40, 'H'), "TAIL", true, std::string(40, 'H') + "  TAIL"},
      {std::string(41, 'H'), "TAIL", false, ""},
      {std::string(47, 'H'), "", false, ""},
  };
  for (const auto& k : cases) {
    char out[hamlog_remarks_width];
    ASSERT_EQ(hamlog_remarks_layout(k.first, k.second, out), k.fits) << k.first;
    // Nothing is expected of out when the parts do not fit.
    if (!k.fits) continue;
    std::string expected = k.layout;
    expected.resize(hamlog_remarks_width, ' ');
    EXPECT_EQ(std::string(out, sizeof out), expected);

    // The parts come back from the layout and the contact's remarks text.
    contact c;
    c.hamlog.remarks.assign(out, sizeof out);
    // Gives the text room for the widest result; the next line shrinks it to the length returned,
    // which is computed before the string is resized.
    c.remarks.resize(hamlog_remarks_width);
    c.remarks.resize(hamlog_remarks_text(c.hamlog.remarks, c.remarks.data()));
    // The split is found only because c.remarks is the text of this very layout; any other remarks
    // would come back whole as the first part.
    const hamlog_remarks_parts parts = hamlog_remarks_of(c);
    EXPECT_EQ(parts.first, k.first);
    EXPECT_EQ(parts.second, k.second);
  }
}

TEST(HamlogContact, ReportsCodeGridAndQslMarks) {
  contact c = plain_contact();
  c.rst_sent = "59914";
  c.rst_rcvd = "-10";
  c.area_code = "1001011";
  c.grid = "PM95VQ12";
  c.qsl_route = 'N';
  c.qsl_sent = true;
  c.qsl_rcvd = false;
  hamlog_notes notes;
  const hamlog_record r = record_of(c, hamlog_zone::utc, notes);
  // Three characters for each report: "59914" is cut, "-10" just fits. One cut report is enough to
  // set report_cut.
  EXPECT_EQ(field(r, hamlog_field_place("HIS", "MY")), "599-10");
  EXPECT_EQ(field(r, hamlog_field_place("CODE")), "100101");
  EXPECT_EQ(field(r, hamlog_field_place("GLID")), "PM95VQ");
  EXPECT_EQ(field(r, hamlog_field_place("QSL")), "N");
  EXPECT_EQ(field(r, hamlog_field_place("SEND", "RCV")), "* ");
  EXPECT_TRUE(notes.has(hamlog_note::report_cut));
  EXPECT_TRUE(notes.has(hamlog_note::code_cut));
  EXPECT_TRUE(notes.has(hamlog_note::grid_cut));
  // The byte ahead of the fields must be written too; record_of had filled it with 'X'.
  EXPECT_EQ(r.bytes[0], ' ');

  c = plain_contact();
  c.has_time = false;
  // The notes of the first record must not linger, or report_cut could still be set at the last
  // check.
  notes = {};
  const hamlog_record none = record_of(c, hamlog_zone::utc, notes);
  EXPECT_EQ(field(none, hamlog_field_place("DATE", "TIME")), std::string(11, ' '));
  EXPECT_EQ(field(none, hamlog_field_place("QSL", "QSL")), " ");
  EXPECT_TRUE(notes.has(hamlog_note::time_left_out));
  EXPECT_FALSE(notes.has(hamlog_note::report_cut));
}

TEST(HamlogBands, TextsAndFrequenciesNameTheirBands) {
  // exact tells a frequency from a mere band label. "14." and "145" are labels, "7.074" is a
  // frequency, and "6.5" is a frequency that lies in no band, so exact can be true without a band.
  struct {
    const char* text;
    const char* band;  // nullptr: none
    bool exact;
  } cases[] = {
      {"7   ", "40m", false},     {"14. ", "20m", false},    {"14", "20m", false},
      {"3.8", "80m", false},      {"1.9", "160m", false},    {"145", "2m", false},
      {"1000", "3cm", false},     {"10g", "3cm", false},     {"7.074", "40m", true},
      {"14.074000", "20m", true}, {"0.1375", "2190m", true}, {"1296.2", "23cm", true},
      {"6.5", nullptr, true},     {"", nullptr, false},      {"7.0.1", nullptr, false},
      {"abc", nullptr, false},    {".", nullptr, false},     {"-1", nullptr, false},
  };
  for (const auto& k : cases) {
    // Starts as the opposite of the expected value, so the lookup has to set it in each case, also
    // when it returns no band.
    bool exact = !k.exact;
    const hamlog_band* b = hamlog_band_of_text(k.text, exact);
    // A null band is compared as "none", because a std::string cannot be made from a null pointer.
    EXPECT_EQ(b == nullptr ? "none" : b->band, std::string(k.band == nullptr ? "none" : k.band))
        << k.text;
    EXPECT_EQ(exact, k.exact) << k.text;
  }
}

TEST(HamlogBands, FrequenciesAsMegahertzTexts) {
  // Without a count of decimals the text is rounded to three, halves upwards: 7.0745 gives "7.075"
  // and 7.0744 gives "7.074". Zeros at the end go, and the point with them when nothing follows
  // it.
  struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"7.074", "7.074"},     {"14.07400", "14.074"}, {"7", "7"},           {"7.0745", "7.075"},
      {"7.0744", "7.074"},    {"430.1", "430.1"},     {"1296.000", "1296"}, {"0.1375", "0.138"},
      {"10368.1", "10368.1"}, {".5", "0.5"},          {"7.", "7"},
  };
  for (const auto& k : cases) {
    std::uint64_t hz = 0;
    ASSERT_TRUE(parse_mhz(k.in, hz)) << k.in;
    char text[mhz_text_max + 1];
    EXPECT_EQ(std::string(text, format_mhz(hz, text)), k.out) << k.in;
  }
  std::uint64_t hz = 0;
  // Refused are a text without digits, a decimal comma, an exponent, eight digits before the point
  // and a leading blank.
  for (const char* bad : {"", ".", "7,074", "1e3", "12345678", " 7"})
    EXPECT_FALSE(parse_mhz(bad, hz)) << bad;
}

TEST(HamlogBands, FrequenciesRoundedToEachCountOfDecimals) {
  // Rounding may carry through all digits: 9999995 Hz to five decimals is "10". Half a unit rounds
  // up, so 500 Hz to three decimals is "0.001" and 499 Hz is "0". Counts outside 0 to 6 act as the
  // nearer limit: -1 as 0, and 9 as 6.
  struct {
    std::uint64_t hz;
    int decimals;
    const char* out;
  } cases[] = {
      {14074815, 6, "14.074815"},
      {14074815, 5, "14.07482"},
      {14074815, 4, "14.0748"},
      {14074815, 3, "14.075"},
      {14074815, 2, "14.07"},
      {14074815, 1, "14.1"},
      {14074815, 0, "14"},
      {14070000, 6, "14.07"},
      {7000001, 5, "7"},
      {9999995, 5, "10"},
      {9999995, 6, "9.999995"},
      {9500000, 0, "10"},
      {135700, 4, "0.1357"},
      {135700, 2, "0.14"},
      {500, 3, "0.001"},
      {499, 3, "0"},
      {0, 6, "0"},
      {1296000000, 1, "1296"},
      {10368100000, 6, "10368.1"},
      {14074815, -1, "14"},
      {14074815, 9, "14.074815"},
  };
  for (const auto& k : cases) {
    char text[mhz_text_max + 1];
    std::memset(text, '#', sizeof text);
    const std::size_t n = format_mhz(k.hz, text, k.decimals);
    EXPECT_EQ(std::string(text, n), k.out) << k.hz << " Hz to " << k.decimals << " decimals";
    // The array is one longer than the longest text, so this byte exists even then.
    EXPECT_EQ(text[n], '#') << "wrote past its length for " << k.hz;
  }
  // Each text read back is the frequency rounded to its decimals.
  for (std::uint64_t hz = 1799990; hz < 1800010; ++hz) {
    // The range straddles 1.8 MHz, so the carry is met at each precision: 1799995 Hz to five
    // decimals has to read back as 1800000.
    for (int decimals = 0; decimals <= 6; ++decimals) {
      char text[mhz_text_max];
      std::uint64_t back = 0;
      ASSERT_TRUE(parse_mhz({text, format_mhz(hz, text, decimals)}, back));
      std::uint64_t unit = 1000000;
      // The weight of the last decimal in Hz: 1000000 for none, 10 for five, 1 for six.
      for (int i = 0; i < decimals; ++i) unit /= 10;
      EXPECT_EQ(back, (hz + unit / 2) / unit * unit) << hz << " Hz to " << decimals;
    }
  }
}

TEST(HamlogBands, ParsesEveryDecimalDownToTheHz) {
  // Digits beyond the sixth decimal are dropped, not rounded: 14.0748159 gives 14074815 and
  // 0.0000009 gives 0. The largest text, with seven digits before the point, needs more than 32
  // bits.
  struct {
    const char* in;
    std::uint64_t hz;
  } cases[] = {
      {"14.074815", 14074815}, {"14.0748159", 14074815},
      {"0.000001", 1},         {"0.0000009", 0},
      {"1296", 1296000000},    {"7.1", 7100000},
      {"28.07", 28070000},     {"9999999.999999", 9999999999999},
  };
  for (const auto& k : cases) {
    std::uint64_t hz = 0;
    ASSERT_TRUE(parse_mhz(k.in, hz)) << k.in;
    EXPECT_EQ(hz, k.hz) << k.in;
  }
}

TEST(HamlogBands, ModeTextsNameTheirModes) {
  // Case and padding do not matter. A submode's name brings its parent mode along (USB gives SSB
  // and USB), a plain mode leaves the submode empty, and an unknown text gives two empty strings.
  struct {
    const char* text;
    const char* mode;
    const char* submode;
  } cases[] = {
      {"CW ", "CW", ""},      {"RTY", "RTTY", ""}, {"rtty", "RTTY", ""},
      {"FT4", "MFSK", "FT4"}, {"PSK", "PSK", ""},  {"PSK31", "PSK", "PSK31"},
      {"USB", "SSB", "USB"},  {"x  ", "", ""},     {"", "", ""},
  };
  for (const auto& k : cases) {
    const adif_mode_pair p = adif_mode_of_hamlog(k.text);
    EXPECT_EQ(p.mode, k.mode) << k.text;
    EXPECT_EQ(p.submode, k.submode) << k.text;
  }
}

}  // namespace
}  // namespace logxfer
