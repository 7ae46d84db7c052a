// SPDX-License-Identifier: MIT
#include "adif/adif_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "fixtures.h"
#include "japanese_texts.h"
#include "station_log/station_log_reader.h"
#include "station_logs.h"

namespace logxfer {
namespace {

using fixtures::log_fields;
using fixtures::make_call_field;
using fixtures::make_log_record;
using testing::sample_contact;
namespace ja = testing::ja;

// Takes a test's fields along the same path as a log read from disk: raw record bytes, decoded
// record, contact, then ADIF values. The tests up to the QSL one go through here, so they check
// the decoding and the ADIF rules together. QTH is an argument of its own because
// contact_of_record takes it beside the record, and by default it is empty.
adif_contact contact_of(const log_fields& f, std::string_view qth = {}) {
  const std::string bytes = make_log_record(f);
  log_record record;
  // Copies exactly log_record_size bytes, so make_log_record has to return at least that many.
  std::memcpy(record.bytes, bytes.data(), log_record_size);
  // The array has one byte more than a record; it is set to zero here so that no indeterminate
  // byte follows the copied ones.
  record.bytes[log_record_size] = 0;
  contact c;
  contact_of_record(record, decode_log_record(record), qth, c);
  adif_contact values;
  // An empty station, so STATION_CALLSIGN, OPERATOR and MY_GRIDSQUARE do not turn up among the
  // expected fields.
  adif_values_of(c, {}, values);
  return values;
}

// The enumerator's number is the position of its bit in the set, so several causes can stand side
// by side in one contact.
bool omitted(const adif_contact& c, adif_omission why) {
  return c.omitted.test(static_cast<std::size_t>(why));
}

// The fields a record carries, "NAME=value" each, in the order they are written; an
// international value is marked with a star.
std::string fields_of(const adif_contact& c, std::initializer_list<std::string_view> only = {}) {
  std::string out;
  // Values, international marks and the field table share one index. The loop follows the table,
  // so the names in only choose fields but do not change their order: an expected string has to be
  // in table order however the list is written.
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    // An empty value means that the field is absent, so a test sees no difference between a field
    // left out and one set to nothing.
    if (c.values[i].empty()) continue;
    if (only.size() != 0 &&
        std::find(only.begin(), only.end(), adif_fields[i].name) == only.end()) {
      continue;
    }
    out +=
        std::string(out.empty() ? "" : " ") + std::string(adif_fields[i].name) + "=" + c.values[i];
    if (c.international[i]) out += "*";
  }
  return out;
}

TEST(AdifContact, SampleContactGivesEveryFieldInTableOrder) {
  // The QTH is given with its trailing blanks and is expected without them. TIME_ON 0334 is 12:34
  // in zone J less nine hours. COMMENT joins the two trimmed parts of the remarks with one blank,
  // while APP_LOGXFER_RMKS keeps the 29 blanks between them, since the tail starts at byte 40.
  // JX1ABC is no Japanese call, so no DXCC, STATE or CNTY appears although there is an area code.
  const adif_contact c = contact_of(sample_contact(), "KUMOGAWA KITA WARD          ");
  EXPECT_EQ(fields_of(c),
            "CALL=JX1ABC QSO_DATE=19921021 TIME_ON=0334 BAND=20m MODE=CW RST_SENT=599 "
            "RST_RCVD=579 NAME=TARO QTH=KUMOGAWA KITA WARD COMMENT=HELLO WORLD TAIL "
            "QSL_RCVD=Y APP_LOGXFER_QSL=J APP_LOGXFER_CODE=100101 APP_LOGXFER_ZONE=J "
            "APP_LOGXFER_FREQ=14. APP_LOGXFER_MODE=CW "
            "APP_LOGXFER_RMKS=HELLO WORLD                             TAIL");
  // The other tests start from this same sample and change a field or two, so an omission they
  // find comes from their own change.
  EXPECT_TRUE(c.omitted.none());
  EXPECT_FALSE(c.has_international());
}

// The field is ten bytes: six of call sign, a slash or a blank, and three of designation. When the
// seventh byte is something else, the ten bytes are read as one long call sign. A NUL ends the
// whole field and not just its part: "JX1AB", NUL, "/3" gives JX1AB, and the 3 is not taken as a
// designation. Letters come out in upper case.
TEST(AdifContact, CallIsTheCallSignWithItsPortableDesignation) {
  struct {
    std::string field;
    const char* call;  // "" where CALL is left out
  } cases[] = {
      {make_call_field("JA1AB", "3"), "JA1AB/3"},
      {make_call_field("JX1ABC", "3"), "JX1ABC/3"},
      {make_call_field("JX1ABC"), "JX1ABC"},
      {"JX1ABC 3  ", "JX1ABC/3"},  // a blank in place of the slash
      {"JX1ABC/   ", "JX1ABC"},    // a slash and no designation
      {"jx1abc/p  ", "JX1ABC/P"},
      {"  JX1AB   ", "JX1AB"},
      {"JX1AB", "JX1AB"},  // shorter than the field
      {std::string("JX1AB\0/3  ", 10), "JX1AB"},
      // Long call signs: the seventh character is neither a blank nor a slash.
      {"JX3ZZZY   ", "JX3ZZZY"},
      {"JX7KUMO1  ", "JX7KUMO1"},
      {"JX1ABCDEFG", "JX1ABCDEFG"},
      {std::string("JX3ZZZY\0\0\0", 10), "JX3ZZZY"},
      // Left out: empty, a blank inside, a byte that no call sign holds, no call before the
      // designation.
      {std::string(10, '\0'), ""},
      {"          ", ""},
      {"JX1 AB    ", ""},
      {"JX1ABC/3 4", ""},
      {"JX1AB\x93   ", ""},
      {"JX1AB\x01   ", ""},
      {"      /3  ", ""},
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.call_field = c.field;
    const adif_contact contact = contact_of(f);
    EXPECT_EQ(contact.value("CALL"), c.call) << c.field;
    // CALL is empty exactly when its omission is set. A field that is blank or all NUL counts as
    // an omission too, unlike a blank report.
    EXPECT_EQ(omitted(contact, adif_omission::call), *c.call == '\0') << c.field;
  }
}

// The last four digits of the time word are the clock time, and the ten-thousands give the zone.
// 12130 is 2130 in zone J, less nine hours 1230 on the same day; 10859 is 0859, which becomes 2359
// of the day before. 2130 and 22130 are taken as UTC and stay. Years 50 to 99 belong to 19xx and
// 00 to 49 to 20xx, so 500101 is 1950 and 491231 is 2049. The century is settled before the date
// moves back: 500101 at 10000 gives 1949, not 2049.
TEST(AdifContact, JapanTimeIsTurnedIntoUtcMovingTheDateBackAcrossMidnight) {
  struct {
    double date;
    std::int16_t time_word;  // 10000 added: zone J
    const char* qso_date;
    const char* time_on;
  } cases[] = {
      {921021, 2130, "19921021", "2130"},  {921021, 12130, "19921021", "1230"},
      {921021, 10900, "19921021", "0000"}, {921021, 10859, "19921020", "2359"},
      {921021, 10000, "19921020", "1500"}, {921101, 10030, "19921031", "1530"},
      {930101, 10500, "19921231", "2000"}, {101, 10000, "19991231", "1500"},  // 1 January 2000
      {500101, 10000, "19491231", "1500"},                                    // 1 January 1950
      {920301, 10000, "19920229", "1500"},                                    // 1992 is a leap year
      {930301, 10000, "19930228", "1500"}, {301, 10800, "20000229", "2300"},  // and so is 2000
      {490301, 10000, "20490228", "1500"}, {921231, 2359, "19921231", "2359"},
      {491231, 2359, "20491231", "2359"},  {500101, 0, "19500101", "0000"},
      {21021, 1000, "20021021", "1000"},   {920229, 1200, "19920229", "1200"},
      {921021, 22130, "19921021", "2130"},  // 20000 and more: zone U, the remainder
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.date = c.date;
    f.time_word = c.time_word;
    const adif_contact contact = contact_of(f);
    EXPECT_EQ(contact.value("QSO_DATE"), c.qso_date) << c.date << " " << c.time_word;
    EXPECT_EQ(contact.value("TIME_ON"), c.time_on) << c.date << " " << c.time_word;
    EXPECT_FALSE(omitted(contact, adif_omission::date_time)) << c.date << " " << c.time_word;
  }
}

// One omission stands for both fields, so a good time is dropped with a bad date and the other way
// round. The numbers are judged as zero-padded text of six and four characters, which is why a
// minus sign makes them invalid. 2400 is not read as midnight, and 930229 is not moved on to 1
// March.
TEST(AdifContact, DateAndTimeAreLeftOutTogetherWhenEitherIsNone) {
  struct {
    double date;
    std::int16_t time_word;
  } cases[] = {
      {930229, 1200},                                    // no leap year
      {0, 1200},                                         // 000000
      {921301, 1200},                                    // month 13
      {921000, 1200},                                    // day 0
      {921032, 1200},                                    // day 32
      {920431, 1200},                                    // 31 April
      {-1, 1200},                                        // "0000-1", not all digits
      {1234567, 1200},                                   // cut to 123456: month 34
      {921021, 2400},  {921021, 1260}, {921021, 19999},  // zone J, 9999
      {921021, -5},                                      // "00-5"
      {921021, -9999},                                   // "-9999", five characters
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.date = c.date;
    f.time_word = c.time_word;
    const adif_contact contact = contact_of(f);
    EXPECT_EQ(contact.value("QSO_DATE"), "") << c.date << " " << c.time_word;
    EXPECT_EQ(contact.value("TIME_ON"), "") << c.date << " " << c.time_word;
    EXPECT_TRUE(omitted(contact, adif_omission::date_time)) << c.date << " " << c.time_word;
  }
  // The raw MBF bytes of an exponent below 3 are the date 0.
  log_fields f = sample_contact();
  // The four bytes stand in for the date number, with the exponent in the last one. The sample's
  // time is valid, so it is the date alone that drops both fields here.
  f.date_bytes = {{0x12, 0x34, 0x56, 0x02}};
  EXPECT_TRUE(omitted(contact_of(f), adif_omission::date_time));
}

// Codes are matched one by one and not by range: 144 and 145 are 2m but 146 is nothing, and 1200
// and 1296 are 23cm but 1201 is nothing. A negative code is not read by its size, so -144 gives no
// band. Code 0 counts as an unknown band, not as a field left blank.
TEST(AdifContact, BandCodesGiveTheirAdifBands) {
  struct {
    std::int16_t code;
    const char* band;
  } cases[] = {
      {2, "160m"},    {4, "80m"},    {8, "80m"},     {7, "40m"},     {10, "30m"},    {14, "20m"},
      {18, "17m"},    {21, "15m"},   {24, "12m"},    {28, "10m"},    {50, "6m"},     {144, "2m"},
      {145, "2m"},    {430, "70cm"}, {1200, "23cm"}, {1296, "23cm"}, {2400, "13cm"}, {5600, "6cm"},
      {10000, "3cm"}, {0, ""},       {1, ""},        {3, ""},        {146, ""},      {220, ""},
      {1201, ""},     {12345, ""},   {-1, ""},       {-144, ""},
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.band_code = c.code;
    const adif_contact contact = contact_of(f);
    EXPECT_EQ(contact.value("BAND"), c.band) << c.code;
    EXPECT_EQ(omitted(contact, adif_omission::band), *c.band == '\0') << c.code;
  }
}

// A blank and a NUL count as an unknown mode, so a record without a mode letter is reported as an
// omission. 0xC3 is the letter C with the top bit set; it must not pass for CW, so the letter is
// compared as a whole byte.
TEST(AdifContact, ModeLettersInEitherCaseGiveTheirAdifModes) {
  struct {
    char letter;
    const char* mode;
  } cases[] = {
      {'A', "AM"},  {'a', "AM"},  {'C', "CW"},   {'c', "CW"},   {'F', "FM"},  {'f', "FM"},
      {'P', "PKT"}, {'p', "PKT"}, {'R', "RTTY"}, {'r', "RTTY"}, {'S', "SSB"}, {'s', "SSB"},
      {'x', ""},    {' ', ""},    {'\0', ""},    {'1', ""},     {'\xc3', ""},
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.mode_letter = c.letter;
    const adif_contact contact = contact_of(f);
    // Printed as a number because some of the letters are control or non-ASCII characters that
    // would not show in a failure message.
    EXPECT_EQ(contact.value("MODE"), c.mode) << int(c.letter);
    EXPECT_EQ(omitted(contact, adif_omission::mode), *c.mode == '\0') << int(c.letter);
  }
}

// The six bytes are cut into three sent and three received before either part is trimmed, so "5 95
// 7" is "5 9" and "5 7" with the inner blanks kept. A NUL ends all six bytes: after "59" and a NUL
// the received report is empty even though 579 follows. An empty report is no loss. An unprintable
// one is, and it sets the omission while the other report is still written.
TEST(AdifContact, ReportsAreHisThenMineTrimmedAndLeftOutWhenNotPrintable) {
  struct {
    std::string reports;
    const char* sent;
    const char* received;
    bool lost;
  } cases[] = {
      {"599579", "599", "579", false},
      {"59 57 ", "59", "57", false},
      {" 59 58", "59", "58", false},
      {"5 95 7", "5 9", "5 7", false},
      {"   579", "", "579", false},
      {std::string{'5', '9', '\0', '5', '7', '9'}, "59", "", false},
      {std::string(6, '\0'), "", "", false},
      {"      ", "", "", false},
      {"59\x01"
       "579",
       "", "579", true},
      {"599\x8e\xa0 ", "599", "", true},
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.reports = c.reports;
    const adif_contact contact = contact_of(f);
    EXPECT_EQ(contact.value("RST_SENT"), c.sent) << c.reports;
    EXPECT_EQ(contact.value("RST_RCVD"), c.received) << c.reports;
    EXPECT_EQ(omitted(contact, adif_omission::reports), c.lost) << c.reports;
  }
}

// Each text ends at its first NUL and is then trimmed at both ends. COMMENT is the head and the
// tail of the remarks with one blank between them, and without that blank when either part is
// empty: "   FB QSO   " and a blank tail give "FB QSO". The mark belongs to the whole value, so
// one Japanese word makes all of COMMENT international. DEL, 0x7F, sets the mark as well, although
// it is a single byte below 0x80.
TEST(AdifContact, FreeTextsAreTrimmedAndShiftJisIsMarkedInternational) {
  struct {
    std::string name;
    std::string head;
    std::string tail;
    std::string qth;
    std::string fields;  // NAME, QTH and COMMENT as fields_of shows them
  } cases[] = {
      {"TARO  ", "FB QSO      ", "73    ", "KUMOGAWA CITY" + std::string(15, ' '),
       "NAME=TARO QTH=KUMOGAWA CITY COMMENT=FB QSO 73"},
      {"  TA  ", "   FB QSO   ", "      ", std::string(28, ' '), "NAME=TA COMMENT=FB QSO"},
      {"      ", "            ", "PORT  ", "", "COMMENT=PORT"},
      {std::string("TA\0RO ", 6), std::string("FB\0QSO", 6),
       std::string("\0"
                   "73",
                   3),
       "", "NAME=TA COMMENT=FB"},
      {ja::tokyo.sjis + "  ", "QSL " + ja::tokyo.sjis, "73", " " + ja::tokyo.sjis + " CITY",
       "NAME=" + ja::tokyo.sjis + "* QTH=" + ja::tokyo.sjis + " CITY* COMMENT=QSL " +
           ja::tokyo.sjis + " 73*"},
      {"A&<B>C", "", "", "", "NAME=A&<B>C"},
      {"TARO\x7f ", "", "", "", "NAME=TARO\x7f*"},
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.name_field = c.name;
    f.remarks_head = c.head;
    f.remarks_tail = c.tail;
    adif_contact contact = contact_of(f, c.qth);
    // Only the three texts, for this comparison.
    for (std::size_t i = 0; i < adif_fields.size(); ++i) {
      const std::string_view name = adif_fields[i].name;
      if (name != "NAME" && name != "QTH" && name != "COMMENT") contact.values[i].clear();
    }
    EXPECT_EQ(fields_of(contact), c.fields) << c.name;
    // A star in the expected text stands for an international value, so the contact as a whole has
    // to say the same. Such a value is kept and marked, which is why no omission is set.
    EXPECT_EQ(contact.has_international(), c.fields.find('*') != std::string::npos) << c.name;
    EXPECT_TRUE(contact.omitted.none()) << c.name;
  }
}

// Only '1' counts as yes: '2', 'Y' and 'y' do not. QSL_RCVD is then N, while QSL_SENT is not
// written. The mark is kept when it is a printable ASCII character other than a blank. The area
// code is trimmed and cut at a NUL, and left out when a blank stands inside it or a byte is not
// ASCII.
TEST(AdifContact, QslFlagsAndMarkAndAreaCode) {
  struct {
    char send;
    char rcv;
    char mark;
    std::string code;
    const char* fields;  // QSL_SENT to APP_LOGXFER_CODE
  } cases[] = {
      // A card not sent has no QSL_SENT: N would say "do not send".
      {'1', '1', 'J', "1001  ", "QSL_SENT=Y QSL_RCVD=Y APP_LOGXFER_QSL=J APP_LOGXFER_CODE=1001"},
      {' ', '1', '~', "100101", "QSL_RCVD=Y APP_LOGXFER_QSL=~ APP_LOGXFER_CODE=100101"},
      {'2', '\0', ' ', "  1001", "QSL_RCVD=N APP_LOGXFER_CODE=1001"},
      {'Y', 'y', '\0',
       std::string("1001\0"
                   "9",
                   6),
       "QSL_RCVD=N APP_LOGXFER_CODE=1001"},
      {'1', ' ', '\xb6', "10 01 ", "QSL_SENT=Y QSL_RCVD=N"},
      {' ', ' ', '\x07', "\x93\x8c  ", "QSL_RCVD=N"},
      {' ', ' ', 'D', "      ", "QSL_RCVD=N APP_LOGXFER_QSL=D"},
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.send_flag = c.send;
    f.rcv_flag = c.rcv;
    f.qsl_mark = c.mark;
    f.area_code = c.code;
    const adif_contact contact = contact_of(f);
    EXPECT_EQ(fields_of(contact, {"QSL_SENT", "QSL_RCVD", "APP_LOGXFER_QSL", "APP_LOGXFER_CODE"}),
              c.fields)
        << c.code;
  }
}

}  // namespace
}  // namespace logxfer

namespace logxfer {
namespace {

// Starts from a contact built by hand, with no log record behind it, so a test can set members
// such as dxcc, submode and grid directly.
adif_contact values_of(const contact& c, const adif_station& station = {}) {
  adif_contact values;
  adif_values_of(c, station, values);
  return values;
}

// A dxcc of 0 means that the source gave none, and the call sign then decides; 339 is Japan. A
// designation such as 3 or P leaves the station in Japan, but KH2 or MM takes the DXCC away. STATE
// is the first two digits of the area code and has to be 01 to 47, and CNTY is the whole code of
// four to six digits. Both are written together and only beside DXCC 339: W1AW keeps its 291 and
// gets neither, though 1001 is a good code.
TEST(AdifContact, StationInJapanGetsDxccAndWithACityCodeStateAndCounty) {
  struct {
    const char* call;
    const char* portable;
    const char* code;
    int dxcc;            // as the source gave it
    const char* fields;  // DXCC, STATE, CNTY
  } cases[] = {
      {"JA1ABC", "", "100101", 0, "DXCC=339 STATE=10 CNTY=100101"},
      {"JS3XYZ", "3", "2501", 0, "DXCC=339 STATE=25 CNTY=2501"},
      {"7K1AAA", "", "4701", 0, "DXCC=339 STATE=47 CNTY=4701"},
      {"8N9ZZ", "P", "01001", 0, "DXCC=339 STATE=01 CNTY=01001"},
      {"JA1ABC", "", "1001A", 0, "DXCC=339"},    // a code that is no number
      {"JA1ABC", "", "4801", 0, "DXCC=339"},     // no prefecture 48
      {"JA1ABC", "", "0001", 0, "DXCC=339"},     // nor 00
      {"JA1ABC", "", "101", 0, "DXCC=339"},      // too short
      {"JA1ABC", "", "1001001", 0, "DXCC=339"},  // too long
      {"JA1ABC", "", "", 0, "DXCC=339"},
      {"JD1ABC", "", "1001", 0, ""},  // Ogasawara or Minami-Torishima
      {"JD2ABC", "", "1001", 0, "DXCC=339 STATE=10 CNTY=1001"},
      {"JT1ABC", "", "1001", 0, ""},  // Mongolia
      {"JX1ABC", "", "1001", 0, ""},  // Jan Mayen
      {"7J1ABC", "", "1001", 0, "DXCC=339 STATE=10 CNTY=1001"},
      {"7O1ABC", "", "1001", 0, ""},
      {"8M1ABC", "", "1001", 0, "DXCC=339 STATE=10 CNTY=1001"},
      {"JA1ABC", "KH2", "1001", 0, ""},  // signed from Guam
      {"JA1ABC", "MM", "1001", 0, ""},
      {"W1AW", "", "1001", 291, "DXCC=291"},
      {"JA1ABC", "", "1001", 339, "DXCC=339 STATE=10 CNTY=1001"},
  };
  for (const auto& k : cases) {
    contact c;
    c.call = k.call;
    c.portable = k.portable;
    c.area_code = k.code;
    c.dxcc = k.dxcc;
    EXPECT_EQ(fields_of(values_of(c), {"DXCC", "STATE", "CNTY"}), k.fields)
        << k.call << "/" << k.portable << " " << k.code;
    // The area code itself stays as it is.
    EXPECT_EQ(values_of(c).value("APP_LOGXFER_CODE"), k.code);
  }
}

// RMKS is written only where COMMENT cannot give the field back. "FB QSO" padded to 46 bytes can
// be rebuilt from the comment, so it is left out. "  FB" cannot, because the comment has lost the
// leading blanks, and neither can a 73 that stands at byte 40. Blanks at the end of the field are
// cut, and those in front and inside stay.
TEST(AdifContact, HamlogTextsThatAdifCannotSayGoInTheProgramsOwnFields) {
  const std::string& tokyo = testing::ja::tokyo.sjis;
  struct {
    std::string remarks;  // the comment
    std::string rmks;     // HAMLOG's RMKS field
    std::string fields;   // APP_LOGXFER_ZONE to APP_LOGXFER_RMKS
  } cases[] = {
      // The comment from the start of the field, blank-padded, is the field: no RMKS.
      {"FB QSO", "FB QSO" + std::string(40, ' '), "ZONE=J FREQ=7 MODE=CW"},
      {"", std::string(46, ' '), "ZONE=J FREQ=7 MODE=CW"},
      {"FB QSO 73", "FB QSO" + std::string(34, ' ') + "73    ",
       "ZONE=J FREQ=7 MODE=CW RMKS=FB QSO" + std::string(34, ' ') + "73"},
      {"FB", "  FB" + std::string(42, ' '), "ZONE=J FREQ=7 MODE=CW RMKS=  FB"},
      {tokyo, tokyo + std::string(38, ' ') + "73",
       "ZONE=J FREQ=7 MODE=CW RMKS=" + tokyo + std::string(38, ' ') + "73*"},
  };
  for (const auto& k : cases) {
    contact c;
    // The zone is written only for a contact that has a time, so without this line ZONE would be
    // missing from every case.
    c.has_time = true;
    c.utc = {1993, 7, 15, 1, 30};
    c.zone = 'J';
    c.remarks = k.remarks;
    // The first three texts are the frequency, the mode and the remarks as HAMLOG holds them; the
    // blanks after "7" and "CW" are expected to be trimmed.
    c.hamlog = {"7   ", "CW ", k.rmks, "", "", ""};
    std::string fields = fields_of(values_of(c), {"APP_LOGXFER_ZONE", "APP_LOGXFER_FREQ",
                                                  "APP_LOGXFER_MODE", "APP_LOGXFER_RMKS"});
    for (std::size_t at; (at = fields.find("APP_LOGXFER_")) != std::string::npos;) {
      // Twelve is the length of "APP_LOGXFER_". The prefix is cut from the result so that the
      // expected strings can use the short names.
      fields.erase(at, 12);
    }
    EXPECT_EQ(fields, k.fields) << k.remarks;
  }
  // No time, no zone; no HAMLOG form, none of HAMLOG's texts.
  contact bare;
  // The zone is set on purpose: it is the missing time, not a missing zone, that keeps
  // APP_LOGXFER_ZONE out.
  bare.zone = 'J';
  EXPECT_EQ(fields_of(values_of(bare), {"APP_LOGXFER_ZONE", "APP_LOGXFER_FREQ", "APP_LOGXFER_MODE",
                                        "APP_LOGXFER_RMKS"}),
            "");
}

// The run's one call sign fills both STATION_CALLSIGN and OPERATOR, and its locator fills
// MY_GRIDSQUARE. The mode and submode are passed on as the contact has them, and the frequency
// keeps its text, so 14.074 is not rounded or padded.
TEST(AdifContact, FrequencySubmodeGridAndTheStationOfTheRun) {
  contact c;
  c.call = "JA1ABC";
  c.band = "20m";
  c.freq_mhz = "14.074";
  c.mode = "MFSK";
  c.submode = "FT4";
  c.grid = "PM95uq";
  EXPECT_EQ(fields_of(values_of(c, {"JA1ZZZ", "PM96"}),
                      {"BAND", "FREQ", "MODE", "SUBMODE", "GRIDSQUARE", "STATION_CALLSIGN",
                       "OPERATOR", "MY_GRIDSQUARE"}),
            "BAND=20m FREQ=14.074 MODE=MFSK SUBMODE=FT4 GRIDSQUARE=PM95uq "
            "STATION_CALLSIGN=JA1ZZZ OPERATOR=JA1ZZZ MY_GRIDSQUARE=PM96");
  // A frequency that is no number is not written.
  for (const char* freq : {"14,074", "14.0.7", ".", "7 MHz", ""}) {
    c.freq_mhz = freq;
    EXPECT_EQ(values_of(c).value("FREQ"), "") << freq;
  }
  // A whole number without a decimal point is a valid frequency and gets none added.
  c.freq_mhz = "7";
  EXPECT_EQ(values_of(c).value("FREQ"), "7");
}

}  // namespace
}  // namespace logxfer
