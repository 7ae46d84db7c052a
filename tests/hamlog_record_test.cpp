// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "console/console.h"
#include "files.h"
#include "fixtures.h"
#include "japanese_texts.h"
#include "station_logs.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using fixtures::log_fields;
using testing::sample_contact;

// A text filled up with blanks to width.
std::string padded(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// The characters of an image at a place of the field table.
std::string at(const std::string& image, hamlog_place place) {
  return image.substr(place.offset, place.length);
}

// RMKS: the first remarks part at its start, the second at its end, blanks between.
std::string remarks(const std::string& head, const std::string& tail) {
  return padded(head, hamlog_field_place("RMKS").length - 6) + padded(tail, 6);
}

// A small area table in code order, loaded once from its text form.
class HamlogRecordTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A folder of this process's own: the tests of this suite run in parallel processes, and a
    // shared name let one process remove or rewrite the table while another loaded it.
    dir_ = std::make_unique<testing::temp_dir>();
    path_ = *dir_ / "ALLJA.TXT";
    testing::write_file(path_,
                        "100101SAMPLE CITY\r\n"
                        "1002\r\n"
                        "100201\r\n"
                        "100301ABCDEFGHIJKLMNOPQRSTUVWXYZ12\r\n"
                        "100401" +
                            testing::ja::tokyo.sjis + "\r\n");
    table_ = std::make_unique<area_table>();
    memory_progress quiet;
    load_area_table(*table_, path_, "", quiet);
  }
  static void TearDownTestSuite() {
    table_.reset();
    dir_.reset();
  }

  static std::string image_of(const log_fields& f) {
    std::string bytes = fixtures::make_log_record(f);
    log_record record;
    std::memcpy(record.bytes, bytes.data(), log_record_size);
    hamlog_record image = build_hamlog_record(record, decode_log_record(record), *table_);
    return std::string(image.bytes, hamlog_record_size);
  }

  static inline std::unique_ptr<testing::temp_dir> dir_;
  static inline std::string path_;
  static inline std::unique_ptr<area_table> table_;
};

TEST_F(HamlogRecordTest, WholeImageOfAContact) {
  EXPECT_EQ(table_->count(), 5);
  const std::map<std::string, std::string> fields = {
      {"CALLS", "JX1ABC"},    {"POTBL", ""},
      {"DATE", "921021"},     {"TIME", "1234J"},
      {"HIS", "599"},         {"MY", "579"},
      {"FREQ", "14. "},       {"MODE", "CW "},
      {"CODE", "100101"},     {"NAME", "TARO"},
      {"QTH", "SAMPLE CITY"}, {"GLID", ""},
      {"QSL", "J"},           {"RMKS", remarks("HELLO WORLD", "TAIL")},
      {"SEND", ""},           {"RCV", "*"},
  };
  // The deletion flag, then each field at its width, in the order of the field table.
  std::string expected = " ";
  for (const hamlog_field& f : hamlog_fields) expected += padded(fields.at(f.name), f.length);
  EXPECT_EQ(image_of(sample_contact()), expected);
}

TEST_F(HamlogRecordTest, TextLineIsTheImageWithoutItsDeletionFlag) {
  log_fields f = sample_contact();
  f.reports = "59\n57 ";  // a line feed of the record's own stays one byte here
  const std::string image = image_of(f);
  hamlog_record record;
  std::memcpy(record.bytes, image.data(), hamlog_record_size);
  EXPECT_EQ(hamlog_line(record), image.substr(1));
}

// Each case changes the contact and names the fields of the image that must change, with the
// text they then hold, filled up with blanks to the fields' width.
TEST_F(HamlogRecordTest, EachFieldComesFromItsSourceAtItsWidth) {
  struct field_case {
    const char* what;
    void (*change)(log_fields&);
    hamlog_place place;
    std::string expected;
  };
  const hamlog_place call_and_portable = hamlog_field_place("CALLS", "POTBL");
  const hamlog_place reports = hamlog_field_place("HIS", "MY");
  const hamlog_place flags = hamlog_field_place("SEND", "RCV");
  const field_case cases[] = {
      {"portable call", [](log_fields& f) { f.call_field = "JX1ABC/1"; }, call_and_portable,
       "JX1ABC1"},
      {"portable 3", [](log_fields& f) { f.call_field = "JX1ABC/123"; }, call_and_portable,
       "JX1ABC123"},
      {"six and blanks", [](log_fields& f) { f.call_field = "JX1ABC    "; }, call_and_portable,
       "JX1ABC"},
      {"short call", [](log_fields& f) { f.call_field = "JX1AB"; }, call_and_portable, "JX1AB"},
      {"long call", [](log_fields& f) { f.call_field = "JX1ABCDEFG"; }, call_and_portable,
       "JX1ABCEFG"},
      {"zero in call", [](log_fields& f) { f.call_field = std::string("JX\0ABC/1", 8); },
       call_and_portable, "JX"},
      {"zero after 8", [](log_fields& f) { f.call_field = std::string("JX1ABC/1\0", 9); },
       call_and_portable, "JX1ABC1"},
      {"utc time", [](log_fields& f) { f.time_word = 1234; }, hamlog_field_place("TIME"), "1234U"},
      {"negative time", [](log_fields& f) { f.time_word = -1234; }, hamlog_field_place("TIME"),
       "-123U"},
      {"zero in reports",
       [](log_fields& f) {
         f.reports = std::string(
             "59\0"
             "579",
             6);
       },
       reports, "59"},
      {"band", [](log_fields& f) { f.band_code = 1200; }, hamlog_field_place("FREQ"), "1200"},
      {"mode lower", [](log_fields& f) { f.mode_letter = 's'; }, hamlog_field_place("MODE"), "SSB"},
      {"mode outside", [](log_fields& f) { f.mode_letter = 'x'; }, hamlog_field_place("MODE"), "x"},
      {"mode zero", [](log_fields& f) { f.mode_letter = '\0'; }, hamlog_field_place("MODE"), ""},
      {"name zero", [](log_fields& f) { f.name_field = std::string("TA\0RO", 5); },
       hamlog_field_place("NAME"), "TA"},
      {"name high", [](log_fields& f) { f.name_field = "\x93\x63\x92\x86"; },
       hamlog_field_place("NAME"), "\x93\x63\x92\x86"},
      {"qsl zero", [](log_fields& f) { f.qsl_mark = '\0'; }, hamlog_field_place("QSL"), ""},
      {"remarks zero", [](log_fields& f) { f.remarks_head = std::string("HI\0", 3); },
       hamlog_field_place("RMKS"), remarks("HI", "TAIL")},
      {"tail zero", [](log_fields& f) { f.remarks_tail = std::string("T\0AIL", 5); },
       hamlog_field_place("RMKS"), remarks("HELLO WORLD", "T")},
      {"send only", [](log_fields& f) { f.send_flag = '1', f.rcv_flag = ' '; }, flags, "*"},
      {"both flags", [](log_fields& f) { f.send_flag = '1'; }, flags, "**"},
      {"flag not one", [](log_fields& f) { f.send_flag = 'Y', f.rcv_flag = '0'; }, flags, ""},
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    c.change(f);
    std::string image = image_of(f);
    ASSERT_EQ(image.size(), hamlog_record_size) << c.what;
    EXPECT_EQ(at(image, c.place), padded(c.expected, c.place.length)) << c.what;
    EXPECT_EQ(image.find('\0'), std::string::npos) << c.what;
  }
}

TEST_F(HamlogRecordTest, AreaCodeGivesCodeAndQth) {
  struct {
    std::string area_code;
    std::string code;
    std::string qth;
  } cases[] = {
      {"100101", "100101", "SAMPLE CITY"},
      {"100301", "100301", "ABCDEFGHIJKLMNOPQRSTUVWXYZ12"},  // a 34-character entry
      {"100401", "100401", testing::ja::tokyo.sjis},         // copied as the table holds it
      {"100201", "100201", ""},                              // an entry of six characters
      {std::string("1002\0\0", 6), "1002", ""},              // an entry shorter than six
      {"1002  ", "1002  ", ""},                              // not padded: no match
      {"999999", "999999", ""},                              // not in the table
      {std::string("\0", 1), "", ""},
  };
  for (const auto& c : cases) {
    log_fields f = sample_contact();
    f.area_code = c.area_code;
    std::string image = image_of(f);
    const hamlog_place code = hamlog_field_place("CODE");
    const hamlog_place qth = hamlog_field_place("QTH");
    EXPECT_EQ(at(image, code), padded(c.code, code.length)) << c.code;
    EXPECT_EQ(at(image, qth), padded(c.qth, qth.length)) << c.code;
  }
}

}  // namespace
}  // namespace logxfer
