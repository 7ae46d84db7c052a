#include "hamlog_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "fixtures.h"
#include "sample_contact.h"

namespace logxfer {
namespace {

using fixtures::log_fields;

// A small area table in code order, loaded once from its text form.
class HamlogRecordTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A name of this process's own: the tests of this suite run in parallel processes, and a
    // shared name let one process remove or rewrite the table while another loaded it.
    path_ = (std::filesystem::temp_directory_path() /
             ("hamlog_record_test_" + std::to_string(getpid()) + "_ALLJA.TXT"))
                .string();
    std::ofstream(path_, std::ios::binary) << "100101SAMPLE CITY\r\n"
                                              "1002\r\n"
                                              "100201\r\n"
                                              "100301ABCDEFGHIJKLMNOPQRSTUVWXYZ12\r\n"
                                              "100401\x93\x8c\x8b\x9e\r\n";
    table_ = std::make_unique<area_table>();
    load_area_table(*table_, path_, "");
  }
  static void TearDownTestSuite() {
    table_.reset();
    std::filesystem::remove(path_);
  }

  static std::string image_of(const log_fields& f) {
    std::string bytes = fixtures::make_log_record(f);
    log_record record;
    std::memcpy(record.bytes, bytes.data(), log_record_size);
    hamlog_record image = build_hamlog_record(record, decode_log_record(record), *table_);
    return std::string(image.bytes, hamlog_record_size);
  }

  static log_fields contact() { return testing::sample_contact(); }

  static inline std::string path_;
  static inline std::unique_ptr<area_table> table_;
};

TEST_F(HamlogRecordTest, WholeImageOfAContact) {
  EXPECT_EQ(table_->count(), 5);
  EXPECT_EQ(image_of(contact()), " JX1ABC   9210211234J59957914. CW 100101TARO        " +
                                     std::string("SAMPLE CITY") + std::string(17, ' ') +
                                     std::string(6, ' ') + "J" + "HELLO WORLD " +
                                     std::string(28, ' ') + "TAIL  " + " *");
}

// Each case changes the contact and names the characters of the image that must change.
TEST_F(HamlogRecordTest, EachFieldComesFromItsSourceAtItsWidth) {
  struct field_case {
    const char* what;
    void (*change)(log_fields&);
    std::size_t offset;
    std::string expected;
  };
  const field_case cases[] = {
      {"portable call", [](log_fields& f) { f.call_field = "JX1ABC/1"; }, 1, "JX1ABC1  "},
      {"portable 3", [](log_fields& f) { f.call_field = "JX1ABC/123"; }, 1, "JX1ABC123"},
      {"six and blanks", [](log_fields& f) { f.call_field = "JX1ABC    "; }, 1, "JX1ABC   "},
      {"short call", [](log_fields& f) { f.call_field = "JX1AB"; }, 1, "JX1AB    "},
      {"long call", [](log_fields& f) { f.call_field = "JX1ABCDEFG"; }, 1, "JX1ABCEFG"},
      {"zero in call", [](log_fields& f) { f.call_field = std::string("JX\0ABC/1", 8); }, 1,
       "JX       "},
      {"zero after 8", [](log_fields& f) { f.call_field = std::string("JX1ABC/1\0", 9); }, 1,
       "JX1ABC1  "},
      {"utc time", [](log_fields& f) { f.time_word = 1234; }, 16, "1234U"},
      {"negative time", [](log_fields& f) { f.time_word = -1234; }, 16, "-123U"},
      {"zero in reports",
       [](log_fields& f) {
         f.reports = std::string(
             "59\0"
             "579",
             6);
       },
       21, "59    "},
      {"band", [](log_fields& f) { f.band_code = 1200; }, 27, "1200"},
      {"mode lower", [](log_fields& f) { f.mode_letter = 's'; }, 31, "SSB"},
      {"mode outside", [](log_fields& f) { f.mode_letter = 'x'; }, 31, "x  "},
      {"mode zero", [](log_fields& f) { f.mode_letter = '\0'; }, 31, "   "},
      {"name zero", [](log_fields& f) { f.name_field = std::string("TA\0RO", 5); }, 40,
       "TA          "},
      {"name high", [](log_fields& f) { f.name_field = "\x93\x63\x92\x86"; }, 40,
       "\x93\x63\x92\x86        "},
      {"qsl zero", [](log_fields& f) { f.qsl_mark = '\0'; }, 86, " "},
      {"remarks zero", [](log_fields& f) { f.remarks_head = std::string("HI\0", 3); }, 87,
       "HI" + std::string(38, ' ')},
      {"tail zero", [](log_fields& f) { f.remarks_tail = std::string("T\0AIL", 5); }, 127,
       "T     "},
      {"send only", [](log_fields& f) { f.send_flag = '1', f.rcv_flag = ' '; }, 133, "* "},
      {"both flags", [](log_fields& f) { f.send_flag = '1'; }, 133, "**"},
      {"flag not one", [](log_fields& f) { f.send_flag = 'Y', f.rcv_flag = '0'; }, 133, "  "},
  };
  for (const auto& c : cases) {
    log_fields f = contact();
    c.change(f);
    std::string image = image_of(f);
    ASSERT_EQ(image.size(), hamlog_record_size) << c.what;
    EXPECT_EQ(image.substr(c.offset, c.expected.size()), c.expected) << c.what;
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
      {"100401", "100401", "\x93\x8c\x8b\x9e"},              // copied as the table holds it
      {"100201", "100201", ""},                              // an entry of six characters
      {std::string("1002\0\0", 6), "1002", ""},              // an entry shorter than six
      {"1002  ", "1002  ", ""},                              // not padded: no match
      {"999999", "999999", ""},                              // not in the table
      {std::string("\0", 1), "", ""},
  };
  for (const auto& c : cases) {
    log_fields f = contact();
    f.area_code = c.area_code;
    std::string image = image_of(f);
    std::string code = c.code + std::string(6 - c.code.size(), ' ');
    std::string qth = c.qth + std::string(28 - c.qth.size(), ' ');
    EXPECT_EQ(image.substr(34, 6), code) << c.code;
    EXPECT_EQ(image.substr(52, 28), qth) << c.code;
  }
}

}  // namespace
}  // namespace logxfer
