// SPDX-License-Identifier: MIT
#include "station_log/station_log_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/console.h"
#include "error_capture.h"
#include "files.h"
#include "fixtures.h"
#include "station_logs.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using fixtures::log_fields;
using fixtures::make_call_field;
using testing::sample_contact;

// Checks how a station log's records become contacts, first one record at a time and then through
// a reader on a file. contact_of builds a record's bytes from chosen fields, decodes them and
// fills a contact, so that the field rules are tested without a file. The last test writes a log
// and an area table and follows the reader's order, numbering, byte counts and area names, and its
// error for a file that is not there.
contact contact_of(const log_fields& f, std::string_view qth = {}) {
  const std::string bytes = fixtures::make_log_record(f);
  log_record record;
  std::memcpy(record.bytes, bytes.data(), log_record_size);
  // The array is one byte longer than a record, and memcpy leaves that last byte unset.
  record.bytes[log_record_size] = 0;
  contact c;
  contact_of_record(record, decode_log_record(record), qth, c);
  return c;
}

// The seventh character decides: "JA1ABC/KH2" has a slash there and is split, "JA1ABCD" has none
// and stays whole. A zero byte ends the call, so the field "JA", zero, "ABC" gives "JA". A dxcc of
// 0 stands for calls given no entity here, among them JA1ABC with the portable part KH2.
TEST(StationLogContact, CallAndPortablePartApartInCapitalsALongCallWhole) {
  struct {
    std::string field;
    const char* call;
    const char* portable;
    int dxcc;
  } cases[] = {
      {make_call_field("JA1ABC", "3"), "JA1ABC", "3", 339},
      {make_call_field("ja1ab", "p"), "JA1AB", "P", 339},
      {"JA1ABC/KH2", "JA1ABC", "KH2", 0},
      {"JA1ABCD", "JA1ABCD", "", 339},  // a seventh character: the whole text
      {"      /3", "", "3", 0},         // a portable part with no call before it
      {"JD1ABC", "JD1ABC", "", 0},
      {"JX1ABC", "JX1ABC", "", 0},
      {std::string("JA\0ABC", 6), "JA", "", 339},
  };
  for (const auto& k : cases) {
    log_fields f = sample_contact();
    f.call_field = k.field;
    const contact c = contact_of(f);
    EXPECT_EQ(c.call, k.call) << k.field;
    EXPECT_EQ(c.portable, k.portable) << k.field;
    EXPECT_EQ(c.dxcc, k.dxcc) << k.field;
  }
}

// The texts the HAMLOG image holds, blank-padded to their widths, whatever zero bytes the
// record's fields hold.
TEST(StationLogContact, HamlogTextsAreTheImagesFreqModeAndRemarks) {
  log_fields f = sample_contact();
  f.band_code = 2;
  f.mode_letter = 'r';
  // The length is given because the literal holds a zero byte; what follows that byte must not
  // show up in the remarks.
  f.remarks_head = std::string("FB\0QSO", 6);
  f.remarks_tail = "73";
  contact c = contact_of(f);
  EXPECT_EQ(c.hamlog.freq, "1.9 ");
  EXPECT_EQ(c.hamlog.mode, "RTY");
  // 46 columns in all: 2 of text, 38 blanks, then the tail in 6. The contact's own remarks join
  // the same two parts with a single blank.
  EXPECT_EQ(c.hamlog.remarks, "FB" + std::string(10 + 28, ' ') + "73    ");
  EXPECT_EQ(c.remarks, "FB 73");
  f.mode_letter = '\0';
  f.band_code = 10000;
  f.remarks_head = "";
  f.remarks_tail = "";
  c = contact_of(f);
  // Four columns are all the image has, so a longer frequency text is cut.
  EXPECT_EQ(c.hamlog.freq, "1000");
  EXPECT_EQ(c.hamlog.mode, "   ");
  EXPECT_EQ(c.hamlog.remarks, std::string(46, ' '));
  EXPECT_EQ(c.mode, "");
}

TEST(StationLogReader, EveryNonEmptyRecordInOrderWithItsPlaceAndItsAreaName) {
  testing::temp_dir dir;
  log_fields empty = sample_contact();
  empty.serial = 0;
  log_fields other = sample_contact(7, "JA2XYZ");
  other.area_code = "9999";
  testing::write_file(dir / "LOG.ZQ",
                      fixtures::make_station_log({sample_contact(), empty, other}) + "short");
  testing::write_file(dir / "ALLJA.TXT", "100101KITA WARD\r\n");
  area_table table;
  load_area_table(table, dir / "ALLJA.TXT", "", no_progress());
  station_log_reader reader(dir / "LOG.ZQ");
  reader.look_up_areas_in(table);
  // The total takes in the 5 bytes of "short", which make no whole record.
  EXPECT_EQ(reader.bytes_total(), 3 * log_record_size + 5);
  contact c;
  ASSERT_TRUE(reader.next(c));
  EXPECT_EQ(c.number, 1u);
  EXPECT_EQ(c.call, "JX1ABC");
  EXPECT_EQ(c.qth, "KITA WARD");
  ASSERT_TRUE(reader.next(c));
  // The number is the record's place in the file, so the empty second record is skipped but still
  // counted.
  EXPECT_EQ(c.number, 3u);
  EXPECT_EQ(c.call, "JA2XYZ");
  // Code 9999 is not in the table. As c is used again, this also shows that "KITA WARD" does not
  // linger from the first contact.
  EXPECT_EQ(c.qth, "");
  EXPECT_EQ(reader.bytes_read(), 3 * log_record_size);
  EXPECT_FALSE(reader.next(c));

  const fatal_error e = testing::fatal_error_of([&] { station_log_reader(dir / "NOPE.ZQ"); });
  EXPECT_EQ(e.message, &message::cant_open_input);
  EXPECT_EQ(e.name, dir / "NOPE.ZQ");
}

}  // namespace
}  // namespace logxfer
