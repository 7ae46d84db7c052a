// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "csv/hamlog_csv_reader.h"
#include "csv/hamlog_csv_writer.h"
#include "files.h"
#include "host/byte_source.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

// The bytes the writer gives for the contacts, through a DOS text stream into a file.
std::string csv_of(const std::vector<contact>& contacts, hamlog_zone zone = hamlog_zone::auto_zone,
                   std::string* summary = nullptr) {
  testing::temp_dir dir;
  file_handle f;
  EXPECT_TRUE(f.open(dir / "out.csv", file_handle::mode::write_truncate));
  out_stream out(true);
  out.attach(std::move(f));
  hamlog_csv_writer writer(out, zone);
  writer.begin();
  for (const contact& c : contacts) writer.add(c);
  writer.end();
  EXPECT_TRUE(out.close());
  if (summary != nullptr) *summary = writer.summary();
  return testing::read_file(dir / "out.csv");
}

// A line skipped: its number and the words of its reason.
struct skip {
  std::uint64_t line;
  std::string why;
  bool operator==(const skip&) const = default;
};
skip line_skip(std::uint64_t line, csv_skip why) { return {line, csv_skip_text(why)}; }

struct skips_seen final : skip_listener {
  std::vector<skip> seen;
  void skipped(const input_skip& s) override {
    EXPECT_TRUE(s.line);
    seen.push_back({s.number, std::string(s.why)});
  }
};

// The contacts of CSV bytes, handed to the reader piece bytes at a time.
std::vector<contact> contacts_of(const std::string& bytes, std::vector<skip>* skipped = nullptr,
                                 std::size_t piece = 1 << 16) {
  memory_source in(bytes, piece);
  skips_seen skips;
  hamlog_csv_reader reader(in, "IN.CSV", skips);
  std::vector<contact> out;
  contact c;
  while (reader.next(c)) out.push_back(c);
  if (skipped != nullptr) *skipped = skips.seen;
  return out;
}

contact full_contact() {
  contact c;
  c.call = "JA1ABC";
  c.portable = "3";
  c.has_time = true;
  c.utc = {2023, 12, 31, 15, 30};  // 2024-01-01 00:30 JST
  c.zone = 'J';
  c.band = "40m";
  c.freq_mhz = "7.02600";
  c.mode = "CW";
  c.rst_sent = "599";
  c.rst_rcvd = "579";
  c.area_code = "100101";
  c.grid = "PM95VQ";
  c.qsl_route = 'J';
  c.qsl_sent = true;
  c.name = "\x8e\x52\x93\x63";  // 山田
  c.qth = "TOKYO";
  c.remarks = "HELLO TAIL";
  return c;
}

TEST(HamlogCsvWriter, OneLineOfSixteenColumnsAContact) {
  contact abroad;
  abroad.call = "W1AW";
  abroad.has_time = true;
  abroad.utc = {1999, 5, 6, 7, 8};
  abroad.band = "20m";
  abroad.mode = "MFSK";
  abroad.submode = "FT4";
  abroad.qsl_rcvd = true;
  std::string summary;
  EXPECT_EQ(csv_of({full_contact(), abroad}, hamlog_zone::auto_zone, &summary),
            "JA1ABC/3,24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,"
            "HELLO TAIL,,0,\r\n"
            "W1AW,99/05/06,07:08U,,,14,FT4,,,  *,,,,,8,\r\n");
  EXPECT_EQ(summary, "2 contacts written; columns left empty: none");
}

TEST(HamlogCsvWriter, FieldsAreQuotedOnlyWhereTheyMustBe) {
  struct {
    std::string name;
    std::string column;
  } cases[] = {
      {"TARO", "TARO"},
      {"SATO, TARO", "\"SATO, TARO\""},
      {"\"TARO\"", "\"\"\"TARO\"\"\""},
      {"TA\nRO", "\"TA\r\nRO\""},
      {"TA\r\nRO", "\"TA\r\nRO\""},
      {" TARO ", " TARO "},
      // The second byte of a Shift-JIS pair is never a comma or a quote: 表 is 95 5C.
      {"\x95\x5c\x8e\x52", "\x95\x5c\x8e\x52"},
  };
  for (const auto& k : cases) {
    contact c;
    c.call = "JA1ABC";
    c.name = k.name;
    const std::string line = csv_of({c});
    EXPECT_EQ(line, "JA1ABC,,,,,,,,,   ," + k.column + ",,,,0,\r\n") << k.name;
  }
}

TEST(HamlogCsvWriter, TheZoneChoiceFrequenciesAndTheRemarksLayout) {
  contact c = full_contact();
  EXPECT_EQ(csv_of({c}, hamlog_zone::utc).substr(0, 27), "JA1ABC/3,23/12/31,15:30U,59");
  c.freq_mhz.clear();
  c.band = "20m";
  c.hamlog.freq = "14. ";
  c.hamlog.mode = "RTY";
  c.mode = "RTTY";
  // The remarks' two parts from the layout that holds them.
  c.hamlog.remarks = std::string("HELLO").append(35, ' ') + "TAIL  ";
  std::string line = csv_of({c});
  EXPECT_NE(line.find(",14,RTY,"), std::string::npos) << line;
  // HAMLOG's own number for the band stays; a text that is no number gives the band's.
  c.band = "80m";
  c.hamlog.freq = "3.8 ";
  EXPECT_NE(csv_of({c}).find(",3.8,RTY,"), std::string::npos);
  c.band = "3cm";
  c.hamlog.freq = "10G ";
  EXPECT_NE(csv_of({c}).find(",10000,RTY,"), std::string::npos);
  c.band = "560m";
  c.hamlog.freq = "0.50";
  EXPECT_NE(csv_of({c}).find(",0.501,RTY,"), std::string::npos);
  // A frequency outside the band its text would name keeps a decimal; one inside it needs none.
  c.band.clear();
  c.hamlog.freq.clear();
  for (const auto& [mhz, column] : {std::pair{"5", ",5.0,"},
                                    {"10.000", ",10.0,"},
                                    {"1200", ",1200.0,"},
                                    {"7", ",7,"},
                                    {"5.3", ",5.3,"}}) {
    c.freq_mhz = mhz;
    EXPECT_NE(csv_of({c}).find(column), std::string::npos) << mhz;
  }
  EXPECT_NE(line.find(",HELLO,TAIL,0,"), std::string::npos) << line;

  contact none;
  none.call = "JA1ABC";
  std::string summary;
  EXPECT_EQ(csv_of({none, none}, hamlog_zone::auto_zone, &summary),
            "JA1ABC,,,,,,,,,   ,,,,,0,\r\nJA1ABC,,,,,,,,,   ,,,,,0,\r\n");
  EXPECT_EQ(summary,
            "2 contacts written; columns left empty: 2 no valid date/time, 2 unknown band, 2 "
            "unknown mode");
}

// The frequency and mode columns of contacts in turn, each twice: texts that differ only past
// their fifteenth byte, and texts longer than that, keep their own columns.
TEST(HamlogCsvWriter, EachContactsFrequencyAndModeColumnsWhateverCameBefore) {
  struct {
    const char* freq_mhz;
    const char* band;
    const char* hamlog_freq;
    const char* mode;
    const char* submode;
    const char* hamlog_mode;
    const char* columns;  // frequency and mode
  } cases[] = {
      {"7.0740000000000000", "", "", "MFSK", "FT4", "", "7.074,FT4"},
      {"7.074", "", "", "MFSK", "FT4", "", "7.074,FT4"},
      {"7.07400000000001", "", "", "MFSK", "FT4", "", "7.074,FT4"},
      {"", "20m", "14. ", "RTTY", "", "RTY", "14,RTY"},
      {"", "20m", "", "RTTY", "", "", "14,RTTY"},
      {"", "80m", "3.8 ", "MFSK", "ABCDEFGHIJKLMNO", "", "3.8,ABCDEFGHIJKLMNO"},
      {"", "80m", "3.8 ", "MFSK", "ABCDEFGHIJKLMNOP", "", "3.8,ABCDEFGHIJKLMNOP"},
      {"", "80m", "3.8 ", "MFSK", "ABCDEFGHIJKLMNOPQRSTU", "", "3.8,ABCDEFGHIJKLMNOPQRSTU"},
      {"", "80m", "3.5             ", "CW", "", "", "3.5,CW"},
  };
  std::vector<contact> contacts;
  std::string expected;
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& k : cases) {
      contact c;
      c.call = "JA1ABC";
      c.freq_mhz = k.freq_mhz;
      c.band = k.band;
      c.hamlog.freq = k.hamlog_freq;
      c.mode = k.mode;
      c.submode = k.submode;
      c.hamlog.mode = k.hamlog_mode;
      contacts.push_back(c);
      expected += std::string("JA1ABC,,,,,") + k.columns + ",,,   ,,,,,0,\r\n";
    }
  }
  EXPECT_EQ(csv_of(contacts), expected);
}

TEST(HamlogCsvReader, TheWritersLinesComeBackAsTheirContacts) {
  contact odd = full_contact();
  odd.name = "SATO, \"TARO\"\nJIRO";
  odd.call = "JA1ABC";
  odd.portable = "KH6";  // a prefix: KH6/JA1ABC
  odd.portable_first = true;
  const std::vector<contact> in = {full_contact(), odd};
  for (const std::string& bytes : {csv_of(in), csv_of(in, hamlog_zone::utc)}) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
      std::vector<skip> skipped;
      const std::vector<contact> out = contacts_of(bytes, &skipped, piece);
      ASSERT_EQ(out.size(), 2u);
      EXPECT_TRUE(skipped.empty());
      for (std::size_t i = 0; i < out.size(); ++i) {
        const contact& a = in[i];
        const contact& b = out[i];
        EXPECT_EQ(b.call, a.call);
        EXPECT_EQ(b.portable, a.portable);
        EXPECT_EQ(b.portable_first, a.portable_first);
        EXPECT_EQ(b.utc.year, a.utc.year);
        EXPECT_EQ(b.utc.month, a.utc.month);
        EXPECT_EQ(b.utc.day, a.utc.day);
        EXPECT_EQ(b.utc.hour, a.utc.hour);
        EXPECT_EQ(b.utc.minute, a.utc.minute);
        EXPECT_EQ(b.band, a.band);
        EXPECT_EQ(b.freq_mhz, "7.026");
        EXPECT_EQ(b.mode, a.mode);
        EXPECT_EQ(b.rst_sent, a.rst_sent);
        EXPECT_EQ(b.rst_rcvd, a.rst_rcvd);
        EXPECT_EQ(b.area_code, a.area_code);
        EXPECT_EQ(b.grid, a.grid);
        EXPECT_EQ(b.qsl_route, a.qsl_route);
        EXPECT_EQ(b.qsl_sent, a.qsl_sent);
        EXPECT_EQ(b.qsl_rcvd, a.qsl_rcvd);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.qth, a.qth);
        EXPECT_EQ(b.remarks, a.remarks);
      }
      // Line numbers count the lines of the file: the second contact's starts on line 2 and
      // ends on line 3.
      EXPECT_EQ(out[0].number, 1u);
      EXPECT_EQ(out[1].number, 2u);
    }
  }
}

TEST(HamlogCsvReader, LineEndsQuotesAndOlderExportsShorterLines) {
  const std::string lines =
      "JA1ABC,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2,0,\n"   // LF
      "JA1ABD,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2,0\r\n"  // 15 columns
      "JA1ABE,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2\r\n"    // 14 columns
      "\"JA1ABF\",\"92/10/21\",\"08:30J\",\"599\",\"579\",\"7\",\"CW\",\"100101\",\"\",\"J  \","
      "\"TARO\",\"TOKYO\",\"R1\",\"R2\",\"0\",\"\"\r\n"
      "\r\n"  // an empty line: passed over
      "JA1ABG,2024/02/29,08:30U,599,579,7,CW,100101,,J,TARO,TOKYO,R1,R2,0,";  // no line end
  std::vector<skip> skipped;
  const std::vector<contact> out = contacts_of(lines, &skipped);
  EXPECT_TRUE(skipped.empty());
  ASSERT_EQ(out.size(), 5u);
  const char* calls[] = {"JA1ABC", "JA1ABD", "JA1ABE", "JA1ABF", "JA1ABG"};
  for (std::size_t i = 0; i < out.size(); ++i) {
    EXPECT_EQ(out[i].call, calls[i]);
    EXPECT_EQ(out[i].remarks, "R1 R2") << calls[i];
    EXPECT_EQ(out[i].qsl_route, 'J') << calls[i];
    EXPECT_EQ(out[i].band, "40m") << calls[i];
  }
  // 08:30 JST is 23:30 UTC the day before.
  EXPECT_EQ(out[0].utc.day, 20);
  EXPECT_EQ(out[0].utc.hour, 23);
  EXPECT_EQ(out[0].zone, 'J');
  EXPECT_EQ(out[4].utc.year, 2024);
  EXPECT_EQ(out[4].utc.day, 29);
  EXPECT_EQ(out[4].zone, 'U');
  EXPECT_EQ(out[4].number, 6u);
}

TEST(HamlogCsvReader, LinesItCannotTakeAreSkippedWithTheirNumbers) {
  const std::string good = "JA1ABC,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2,0,";
  const std::string lines =
      good + "\r\n" +                                                     // 1
      "JA1ABC,92/10/21,08:30J,599,579,7,CW,100101,,J,TARO,TOKYO,R1\r\n"   // 2
      + good + ",EXTRA\r\n" +                                             // 3
      "JA1ABC,92/02/30,08:30J,599,579,7,CW,,,,,,,\r\n" +                  // 4
      "JA1ABC,92/10/21,24:00J,599,579,7,CW,,,,,,,\r\n" +                  // 5
      "JA1ABC,92/10/21,08:30,599,579,7,CW,,,,,,,\r\n" +                   // 6
      "JA1ABC,1992-10-21,08:30J,599,579,7,CW,,,,,,,\r\n" +                // 7
      "JA1ABC,2050/10/21,08:30J,599,579,7,CW,,,,,,,\r\n" +                // 8
      "\"JA1ABC\nX\",92/10/21,08:30J,,,,,,,,,,,\r\n" +                    // 9-10: taken
      std::string(hamlog_csv_reader::line_max + 10, 'A') + "\r\n" +       // 11
      good + "\r\n" +                                                     // 12
      "  ,92/10/21,08:30J,599,579,7,CW,100101,,J,TARO,TOKYO,R1,R2\r\n" +  // 13
      "JA1ABC,\"92/10/21,08:30J\n" + good + "\n";                         // 14-15
  std::vector<skip> skipped;
  const std::vector<contact> out = contacts_of(lines, &skipped);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].number, 1u);
  EXPECT_EQ(out[1].number, 9u);
  EXPECT_EQ(out[1].call, "JA1ABC\nX");
  EXPECT_EQ(out[2].number, 12u);
  const std::vector<skip> expected = {
      line_skip(2, csv_skip::columns),   line_skip(3, csv_skip::columns),
      line_skip(4, csv_skip::date_time), line_skip(5, csv_skip::date_time),
      line_skip(6, csv_skip::date_time), line_skip(7, csv_skip::date_time),
      line_skip(8, csv_skip::date_time), line_skip(11, csv_skip::too_long),
      line_skip(13, csv_skip::no_call),  line_skip(14, csv_skip::cut_off),
  };
  EXPECT_EQ(skipped, expected);
}

TEST(HamlogCsvWriter, ACallBeginningWithCtrlZIsQuotedSoThatItsLineIsNoEndOfFile) {
  contact c = full_contact();
  c.call = "\x1a\x1aJA1ABC";
  c.portable.clear();
  const std::string line = csv_of({c});
  EXPECT_EQ(line.substr(0, 11), "\"\x1a\x1aJA1ABC\",");
  const std::vector<contact> back = contacts_of(line, nullptr, 1 << 16);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].call, c.call);
}

TEST(HamlogCsvReader, ACtrlZEndsTheFileAndAFailedReadIsAnError) {
  const std::string good =
      "JA1ABC,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2,0,\r\n";
  EXPECT_EQ(contacts_of(good + "\x1a" + good).size(), 1u);

  struct failing final : byte_source {
    long read(char*, std::size_t) override { return -1; }
    std::uint64_t bytes_read() const override { return 0; }
    std::uint64_t bytes_total() const override { return 0; }
  } in;
  skips_seen skips;
  hamlog_csv_reader reader(in, "IN.CSV", skips);
  contact c;
  try {
    reader.next(c);
    ADD_FAILURE() << "no error";
  } catch (const fatal_error& e) {
    EXPECT_EQ(e.message, &message::cant_read_input);
    EXPECT_EQ(e.name, "IN.CSV");
  }
}

}  // namespace
}  // namespace logxfer
