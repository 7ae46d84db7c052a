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
  // Declared first and so destroyed last: the stream and the file handle that use the directory
  // are gone before it is.
  testing::temp_dir dir;
  file_handle f;
  EXPECT_TRUE(f.open(dir / "out.csv", file_handle::mode::write_truncate));
  out_stream out(true);
  // The stream takes over the open handle here, so from now on the file is closed through out and
  // not through f.
  out.attach(std::move(f));
  hamlog_csv_writer writer(out, zone);
  writer.begin();
  for (const contact& c : contacts) writer.add(c);
  writer.end();
  // The file is read back only after close() has succeeded, since bytes still held by the stream
  // would otherwise be missing from the result.
  EXPECT_TRUE(out.close());
  // Taken after end(), when the counts cover the contacts handed to add().
  if (summary != nullptr) *summary = writer.summary();
  return testing::read_file(dir / "out.csv");
}

// A line skipped: its number and the words of its reason.
struct skip {
  std::uint64_t line;
  std::string why;
  std::string seen = "";
  // Comparing number, reason and seen text together lets a test hold a whole list of skips against
  // the expected one, order included.
  bool operator==(const skip&) const = default;
};
// Builds an expected skip from the reason's code, taking the words from csv_skip_text(). Tests
// that use it therefore check which reason was given; the wording itself is pinned by the table of
// shapes further down, which spells the words out.
skip line_skip(std::uint64_t line, csv_skip why, std::string seen = "") {
  return {line, csv_skip_text(why), std::move(seen)};
}

// Collects the skips in the order the reader reports them. The reason and the seen text are copied
// into strings of their own, so the list does not depend on the reported object after the call
// returns.
struct skips_seen final : skip_listener {
  std::vector<skip> seen;
  void skipped(const input_skip& s) override {
    // The number of a skip is compared as a line number, which holds only if the reader marks the
    // skip as one of a line.
    EXPECT_TRUE(s.line);
    seen.push_back({s.number, std::string(s.why), std::string(s.seen)});
  }
};

// The contacts of CSV bytes, handed to the reader piece bytes at a time.
std::vector<contact> contacts_of(const std::string& bytes, std::vector<skip>* skipped = nullptr,
                                 std::size_t piece = 1 << 16) {
  memory_source in(bytes, piece);
  skips_seen skips;
  // The reader is given the source and the listener, so both are declared before it and outlive
  // it. The name is what an error carries: the failed read test expects "IN.CSV" back.
  hamlog_csv_reader reader(in, "IN.CSV", skips);
  std::vector<contact> out;
  // One object serves all calls of next(), so a value left over from an earlier line would show up
  // in the copy of a later one.
  contact c;
  while (reader.next(c)) out.push_back(c);
  // Copied after the loop, because skips are reported while next() looks for the next line it can
  // take.
  if (skipped != nullptr) *skipped = skips.seen;
  return out;
}

// The contact that many tests start from, with a value for nearly each column. Its details are
// chosen to need work: the time crosses a day, a month and a year between UTC and JST, the
// frequency has zeros to drop (7.02600 becomes 7.026), and the name is in Shift-JIS bytes.
// Changing a value here changes the expected lines of the tests that use it.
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

// Two contacts that differ in the forms their columns take. The first carries zone J, so the
// automatic choice writes 15:30 UTC as 00:30J on the next day; the second names no zone and stays
// at 07:08U. The second also has a band without a frequency, which gives 14 for 20m, and a
// submode, which goes out in place of its mode: FT4, not MFSK.
TEST(HamlogCsvWriter, OneLineOfSixteenColumnsAContact) {
  contact abroad;
  abroad.call = "W1AW";
  abroad.has_time = true;
  abroad.utc = {1999, 5, 6, 7, 8};
  abroad.band = "20m";
  abroad.mode = "MFSK";
  abroad.submode = "FT4";
  // The QSL column has three fixed places: route, sent, received. Received alone gives two blanks
  // and a star, while the full contact, with route J and sent, gives "J* ".
  abroad.qsl_rcvd = true;
  std::string summary;
  EXPECT_EQ(csv_of({full_contact(), abroad}, hamlog_zone::auto_zone, &summary),
            "JA1ABC/3,24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,"
            "HELLO TAIL,,0,\r\n"
            "W1AW,99/05/06,07:08U,,,14,FT4,,,  *,,,,,8,\r\n");
  // The second contact has no reports, name or QTH, yet the summary says none: such gaps are not
  // counted as columns left empty.
  EXPECT_EQ(summary, "2 contacts written; columns left empty: none");
}

// A comma or a quote in the text puts the field in quotes, with its inner quotes doubled; blanks
// at either end do not. The mixed case shows the steps together: "T", CR LF, A first has its line
// end turned into one blank, then its quotes doubled, then the whole wrapped, giving """T"" A".
TEST(HamlogCsvWriter, FieldsAreQuotedOnlyWhereTheyMustBe) {
  struct {
    std::string name;
    std::string column;
  } cases[] = {
      {"TARO", "TARO"},
      {"SATO, TARO", "\"SATO, TARO\""},
      {"\"TARO\"", "\"\"\"TARO\"\"\""},
      // A line break goes out as a blank: one line a contact.
      {"TA\nRO", "TA RO"},
      {"TA\r\nRO", "TA RO"},
      {"TA\rRO", "TA RO"},
      {"\"T\"\r\nA", "\"\"\"T\"\" A\""},
      {" TARO ", " TARO "},
      // The second byte of a Shift-JIS pair is never a comma or a quote: 表 is 95 5C.
      {"\x95\x5c\x8e\x52", "\x95\x5c\x8e\x52"},
  };
  for (const auto& k : cases) {
    contact c;
    c.call = "JA1ABC";
    c.name = k.name;
    const std::string line = csv_of({c});
    // The whole line is compared, so the empty columns count too. Without a QSL route or mark the
    // tenth column is still three blanks, not an empty field, and the fifteenth is 0.
    EXPECT_EQ(line, "JA1ABC,,,,,,,,,   ," + k.column + ",,,,0,\r\n") << k.name;
  }
}

TEST(HamlogCsvWriter, TheZoneChoiceFrequenciesAndTheRemarksLayout) {
  contact c = full_contact();
  // The explicit UTC choice overrides the contact's own zone J, so date and time stay at 23/12/31
  // and 15:30. The 27 characters compared end inside the first report.
  EXPECT_EQ(csv_of({c}, hamlog_zone::utc).substr(0, 27), "JA1ABC/3,23/12/31,15:30U,59");
  // With the frequency gone, the column must come from the band or from the text kept in
  // hamlog.freq; that text is used as long as it still names the band.
  c.freq_mhz.clear();
  c.band = "20m";
  c.hamlog.freq = "14. ";
  c.hamlog.mode = "RTY";
  c.mode = "RTTY";
  // The remarks' two parts from the layout that holds them.
  c.hamlog.remarks = std::string("HELLO").append(35, ' ') + "TAIL  ";
  // HELLO and 35 blanks fill 40 bytes, so TAIL begins the second part. Joined by one blank the
  // parts give HELLO TAIL, the contact's remarks, and so they go out as two columns. The line is
  // kept because the check on the remarks comes after c has been changed for other cases.
  std::string line = csv_of({c});
  EXPECT_NE(line.find(",14.,RTY,"), std::string::npos) << line;
  // HAMLOG's own text for the band stays as it was, whatever its form.
  c.band = "80m";
  c.hamlog.freq = "3.8 ";
  EXPECT_NE(csv_of({c}).find(",3.8,RTY,"), std::string::npos);
  c.band = "3cm";
  c.hamlog.freq = "10G ";
  EXPECT_NE(csv_of({c}).find(",10G,RTY,"), std::string::npos);
  c.band = "560m";
  c.hamlog.freq = "0.50";
  EXPECT_NE(csv_of({c}).find(",0.50,RTY,"), std::string::npos);
  // A text that no longer says the band gives the band's own.
  c.hamlog.freq = "7   ";
  EXPECT_NE(csv_of({c}).find(",0.501,RTY,"), std::string::npos);
  // A frequency outside the band its text would name keeps a decimal; one inside it needs none.
  c.band.clear();
  c.hamlog.freq.clear();
  // A bare whole number reads as a band name, so 5, 10.000 and 1200, which lie outside the bands
  // those numbers stand for, go out as 5.0, 10.0 and 1200.0. 7 lies in 40m and stays bare, and 5.3
  // has a decimal already.
  for (const auto& [mhz, column] : {std::pair{"5", ",5.0,"},
                                    {"10.000", ",10.0,"},
                                    {"1200", ",1200.0,"},
                                    {"7", ",7,"},
                                    {"5.3", ",5.3,"}}) {
    c.freq_mhz = mhz;
    EXPECT_NE(csv_of({c}).find(column), std::string::npos) << mhz;
  }
  EXPECT_NE(line.find(",HELLO,TAIL,0,"), std::string::npos) << line;

  // Only a call is set. Each of the two contacts adds one to each of the three counts, so the
  // summary counts contacts, not kinds of gaps.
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
      {"", "20m", "14. ", "RTTY", "", "RTY", "14.,RTY"},
      {"", "20m", "", "RTTY", "", "", "14,RTTY"},
      // The mode column is cut to its four bytes.
      {"", "80m", "3.8 ", "MFSK", "ABCDEFGHIJKLMNO", "", "3.8,ABCD"},
      {"", "80m", "3.8 ", "MFSK", "XBCDEFGHIJKLMNOP", "", "3.8,XBCD"},
      {"", "80m", "3.8 ", "MFSK", "YBCDEFGHIJKLMNOPQRSTU", "", "3.8,YBCD"},
      {"", "80m", "3.5             ", "CW", "", "", "3.5,CW"},
  };
  std::vector<contact> contacts;
  std::string expected;
  // The second pass puts the first case right behind the last and brings back texts the writer has
  // met before, so a column carried over from another contact would show as a wrong line.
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
  // All contacts go through one writer in one call. Writing them one by one would give each a new
  // writer, and nothing from an earlier contact could then reach a later one.
  EXPECT_EQ(csv_of(contacts), expected);
}

// Writes two contacts and reads them back, once in JST and once in UTC, with input pieces of 1
// byte, 7 bytes and 64 KiB. The small pieces split quotes, line ends and two-byte characters
// between reads, and the contacts must come out the same.
TEST(HamlogCsvReader, TheWritersLinesComeBackAsTheirContacts) {
  contact odd = full_contact();
  // Comma, quotes and a line break in one value: the field must be quoted, and the break comes
  // back as a blank, which is why the name is compared with a text of its own for this contact.
  odd.name = "SATO,\"T\"\nJ";
  odd.call = "JA1ABC";
  odd.portable = "KH6";  // a prefix: KH6/JA1ABC
  odd.portable_first = true;
  const std::vector<contact> in = {full_contact(), odd};
  for (const std::string& bytes : {csv_of(in), csv_of(in, hamlog_zone::utc)}) {
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 16}) {
      std::vector<skip> skipped;
      const std::vector<contact> out = contacts_of(bytes, &skipped, piece);
      // An assertion and not an expectation: the loop below indexes both lists by the same number
      // and relies on there being two contacts.
      ASSERT_EQ(out.size(), 2u);
      EXPECT_TRUE(skipped.empty());
      for (std::size_t i = 0; i < out.size(); ++i) {
        const contact& a = in[i];
        const contact& b = out[i];
        EXPECT_EQ(b.call, a.call);
        EXPECT_EQ(b.portable, a.portable);
        EXPECT_EQ(b.portable_first, a.portable_first);
        // Both files must give the same UTC time, though one holds 00:30J on the next day and the
        // other 15:30U. The zone letter is left out of the comparison, since the UTC file no
        // longer says J.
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
        EXPECT_EQ(b.name, i == 0 ? a.name : "SATO,\"T\" J");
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

// Lines may have 14, 15 or 16 columns, end in LF, CR LF or nothing, and be quoted throughout. All
// must give the same values, so the checks in the loop hold for each line alike.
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
    // The two remarks columns are joined with one blank, R1 and R2 giving "R1 R2".
    EXPECT_EQ(out[i].remarks, "R1 R2") << calls[i];
    EXPECT_EQ(out[i].qsl_route, 'J') << calls[i];
    EXPECT_EQ(out[i].band, "40m") << calls[i];
  }
  // 08:30 JST is 23:30 UTC the day before.
  EXPECT_EQ(out[0].utc.day, 20);
  EXPECT_EQ(out[0].utc.hour, 23);
  EXPECT_EQ(out[0].zone, 'J');
  // The last line has a four-digit year and a leap day, and its zone U means that no hours are
  // taken off.
  EXPECT_EQ(out[4].utc.year, 2024);
  EXPECT_EQ(out[4].utc.day, 29);
  EXPECT_EQ(out[4].zone, 'U');
  EXPECT_EQ(out[4].number, 6u);
}

// One file mixes good and bad lines, so it also shows that the reader carries on at the right line
// after each skip. Thirteen columns are too few and seventeen too many. The numbers beside the
// rows are physical lines: a quoted field with a line break takes up two of them, which moves the
// later numbers on by one.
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
      "JA1ABC,2050/13/21,08:30J,599,579,7,CW,,,,,,,\r\n" +                // 8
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
  EXPECT_EQ(out[1].call, "JA1ABC X");
  EXPECT_EQ(out[2].number, 12u);
  const std::vector<skip> expected = {
      line_skip(2, csv_skip::columns),
      line_skip(3, csv_skip::columns),
      line_skip(4, csv_skip::date, "92/02/30"),
      line_skip(5, csv_skip::time, "24:00J"),
      line_skip(6, csv_skip::time, "08:30"),
      line_skip(7, csv_skip::date, "1992-10-21"),
      line_skip(8, csv_skip::date, "2050/13/21"),
      line_skip(11, csv_skip::too_long),
      line_skip(13, csv_skip::no_call),
      line_skip(14, csv_skip::cut_off),
  };
  // Compared as whole lists: one reason for each bad line, in file order. Date and time skips
  // carry the offending text; the others here carry none.
  EXPECT_EQ(skipped, expected);
}

TEST(HamlogCsvWriter, ACallBeginningWithCtrlZIsQuotedSoThatItsLineIsNoEndOfFile) {
  contact c = full_contact();
  c.call = "\x1a\x1aJA1ABC";
  // Without the portable part the column holds the call alone, so the prefix compared is exact:
  // quote, two Ctrl-Z, six letters and digits, quote, comma make 11 characters.
  c.portable.clear();
  const std::string line = csv_of({c});
  EXPECT_EQ(line.substr(0, 11), "\"\x1a\x1aJA1ABC\",");
  const std::vector<contact> back = contacts_of(line, nullptr, 1 << 16);
  // Behind the opening quote the Ctrl-Z bytes are text of the call. At the start of a line the
  // same byte would end the file, as the next test shows, and the contact would be lost.
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].call, c.call);
}

TEST(HamlogCsvReader, ACtrlZEndsTheFileAndAFailedReadIsAnError) {
  const std::string good =
      "JA1ABC,92/10/21,08:30J,599,579,7,CW,100101,,J  ,TARO,TOKYO,R1,R2,0,\r\n";
  EXPECT_EQ(contacts_of(good + "\x1a" + good).size(), 1u);

  // A source whose first read fails. The reader must tell the negative result from the end of the
  // input: taken as an end, it would make a broken file look like an empty one.
  struct failing final : byte_source {
    long read(char*, std::size_t) override { return -1; }
    std::uint64_t bytes_read() const override { return 0; }
    std::uint64_t bytes_total() const override { return 0; }
  } in;
  skips_seen skips;
  hamlog_csv_reader reader(in, "IN.CSV", skips);
  contact c;
  // Caught by hand, because the test looks into the error: which message it refers to, compared as
  // a pointer and not by its words, and which input it names.
  try {
    reader.next(c);
    ADD_FAILURE() << "no error";
  } catch (const fatal_error& e) {
    EXPECT_EQ(e.message, &message::cant_read_input);
    EXPECT_EQ(e.name, "IN.CSV");
  }
}

// A contact in one line of text for the tables: call, UTC time and the zone given, band and
// frequency, mode and submode, reports, grid, remarks 1 and 2 apart and together, name.
std::string shown(const contact& c) {
  char time[32];
  // With a four-digit year the text is 17 characters and a terminator, well within the buffer;
  // snprintf would cut a longer one rather than write past it.
  std::snprintf(time, sizeof time, "%04d-%02d-%02d %02d:%02d%c", c.utc.year, c.utc.month, c.utc.day,
                c.utc.hour, c.utc.minute, c.zone);
  return c.call + " " + time + " " + c.band + " " + c.freq_mhz + " " + c.mode + "/" + c.submode +
         " " + c.rst_sent + " " + c.rst_rcvd + " " + c.grid + " [" + c.hamlog.remarks1 + "|" +
         c.hamlog.remarks2 + "|" + c.remarks + "] " + c.name;
}

// The fields of a line whose own columns are given: call, date, time, freq, mode, remarks 1 and 2.
std::string csv_line(const std::string& call, const std::string& date, const std::string& time,
                     const std::string& freq, const std::string& mode,
                     const std::string& remarks1 = "", const std::string& remarks2 = "") {
  // Joins the sixteen columns without quoting, so the arguments must hold no comma, quote or line
  // break. The reports 599 and 59 and the QSL column are the same for all rows.
  return call + "," + date + "," + time + ",599,59," + freq + "," + mode + ",,,J  ,,," + remarks1 +
         "," + remarks2 + ",0,\r\n";
}

// Each row is one line of input and the one text it must give, either the contact as shown()
// prints it or the reason for the skip. For example, 0100J on 2026/1/5 is nine hours earlier in
// UTC, 16:00 on the 4th. A column such as 7 or 135k gives only a band, so the place of the
// frequency is empty and two blanks follow the band; .5042 is in no band and is kept as a
// frequency.
TEST(HamlogCsvReader, TheShapesHamlogAndOtherProgramsWrite) {
  struct {
    std::string line;
    std::string contact;  // or the reason it was skipped, with the text seen
  } cases[] = {
      // Times: without the colon, with seconds (dropped), in the zone Z (UTC).
      {csv_line("JA1AA", "2026/1/5", "0100J", "7", "CW"),
       "JA1AA 2026-01-04 16:00J 40m  CW/ 599 59  [||] "},
      {csv_line("JA1AB", "26/1/5", "21:30:15J", "7", "CW"),
       "JA1AB 2026-01-05 12:30J 40m  CW/ 599 59  [||] "},
      {csv_line("JA1AC", "92/10/21", "12:00Z", "7", "CW"),
       "JA1AC 1992-10-21 12:00U 40m  CW/ 599 59  [||] "},
      // A four-digit year outside the two digits' window is that year.
      {csv_line("JA1AD", "1949/01/02", "12:00U", "7", "CW"),
       "JA1AD 1949-01-02 12:00U 40m  CW/ 599 59  [||] "},
      // HAMLOG for Windows' band texts, in any case.
      {csv_line("JA1AE", "92/10/21", "12:00U", "135k", "CW"),
       "JA1AE 1992-10-21 12:00U 2190m  CW/ 599 59  [||] "},
      {csv_line("JA1AF", "92/10/21", "12:00U", "475K", "CW"),
       "JA1AF 1992-10-21 12:00U 630m  CW/ 599 59  [||] "},
      {csv_line("JA1AG", "92/10/21", "12:00U", "5.6G", "CW"),
       "JA1AG 1992-10-21 12:00U 6cm  CW/ 599 59  [||] "},
      {csv_line("JA1AH", "92/10/21", "12:00U", "5600", "CW"),
       "JA1AH 1992-10-21 12:00U 6cm  CW/ 599 59  [||] "},
      {csv_line("JA1AI", "92/10/21", "12:00U", "120G", "CW"),
       "JA1AI 1992-10-21 12:00U 2.5mm  CW/ 599 59  [||] "},
      {csv_line("JA1AJ", "92/10/21", "12:00U", " 7 ", "cw"),
       "JA1AJ 1992-10-21 12:00U 40m  CW/ 599 59  [||] "},
      // A frequency just outside a band is in none.
      {csv_line("JA1AK", "92/10/21", "12:00U", ".5042", "CW"),
       "JA1AK 1992-10-21 12:00U  .5042 CW/ 599 59  [||] "},
      // Modes longer than the database's three letters, known or not, whole.
      {csv_line("JA1AL", "92/10/21", "12:00U", "7", "OLIVIA"),
       "JA1AL 1992-10-21 12:00U 40m  OLIVIA/ 599 59  [||] "},
      {csv_line("JA1AM", "92/10/21", "12:00U", "7", "wspr"),
       "JA1AM 1992-10-21 12:00U 40m  WSPR/ 599 59  [||] "},
      {csv_line("JA1AN", "92/10/21", "12:00U", "430", "C4FM"),
       "JA1AN 1992-10-21 12:00U 70cm  DIGITALVOICE/C4FM 599 59  [||] "},
      // A mode written with a hyphen, whole or cut to the column's four characters, is its ADIF
      // mode; a text that names none stays out of the mode.
      {csv_line("JA1AO", "92/10/21", "12:00U", "430", "D-STAR"),
       "JA1AO 1992-10-21 12:00U 70cm  DIGITALVOICE/DSTAR 599 59  [||] "},
      {csv_line("JA1AY", "92/10/21", "12:00U", "430", "D-ST"),
       "JA1AY 1992-10-21 12:00U 70cm  DIGITALVOICE/DSTAR 599 59  [||] "},
      {csv_line("JA1AZ", "92/10/21", "12:00U", "430", "XYZW"),
       "JA1AZ 1992-10-21 12:00U 70cm  / 599 59  [||] "},
      // The two remarks apart, remarks 2 alone too.
      {csv_line("JA1AP", "92/10/21", "12:00U", "7", "CW", "", "R2"),
       "JA1AP 1992-10-21 12:00U 40m  CW/ 599 59  [|R2|R2] "},
      {csv_line("JA1AQ", "92/10/21", "12:00U", "7", "CW", "R1", "R2"),
       "JA1AQ 1992-10-21 12:00U 40m  CW/ 599 59  [R1|R2|R1 R2] "},
      // A line break inside a quoted field is a blank; CR LF, LF and CR alike.
      {"JA1AR,92/10/21,12:00U,,,7,CW,,,J  ,\"A\r\nB\rC\nD\",,,,0,\r\n",
       "JA1AR 1992-10-21 12:00U 40m  CW/    [||] A B C D"},
      // What cannot be taken is told with what was seen.
      {csv_line("JA1AS", "1949/13/02", "12:00U", "7", "CW"), "no valid date: 1949/13/02"},
      {csv_line("JA1AT", "92/2/30", "12:00U", "7", "CW"), "no valid date: 92/2/30"},
      {csv_line("JA1AU", "92/10/21", "12:60J", "7", "CW"), "no valid time: 12:60J"},
      {csv_line("JA1AV", "92/10/21", "1200X", "7", "CW"), "no valid time: 1200X"},
      {csv_line("JA1AW", "92/10/21", "12:00:60U", "7", "CW"), "no valid time: 12:00:60U"},
      {csv_line("JA1AX", "", "12:00U", "7", "CW"), "no valid date"},
  };
  for (const auto& k : cases) {
    std::vector<skip> skipped;
    const std::vector<contact> out = contacts_of(k.line, &skipped);
    // Left empty if the line gives neither a contact nor a skip, which matches no row. A skip
    // replaces a contact's text, so a line that gave both would fail as well.
    std::string got;
    if (!out.empty()) got = shown(out[0]);
    if (!skipped.empty())
      got = skipped[0].why + (skipped[0].seen.empty() ? "" : ": " + skipped[0].seen);
    EXPECT_EQ(got, k.contact) << k.line;
  }
}

// What belongs to the file rather than to a line: its line ends, its byte order mark, its
// encoding.
TEST(HamlogCsvReader, CrLineEndsTheByteOrderMarkAndUtf8Files) {
  const std::string a = csv_line("JA1AA", "92/10/21", "12:00U", "7", "CW");
  const std::string b = csv_line("JA1AB", "92/10/21", "12:00U", "7", "CW");
  std::string cr_only = a + b;
  // Takes the LF out of each CR LF, leaving CR alone as the line end. Read one byte at a time, a
  // CR arrives before the reader can see whether an LF follows it.
  std::erase(cr_only, '\n');
  for (std::size_t piece : {std::size_t{1}, std::size_t{1} << 16}) {
    std::vector<skip> skipped;
    const std::vector<contact> out = contacts_of(cr_only, &skipped, piece);
    ASSERT_EQ(out.size(), 2u) << piece;
    EXPECT_EQ(out[1].call, "JA1AB");
    EXPECT_EQ(out[1].number, 2u);
    EXPECT_TRUE(skipped.empty());
  }

  const std::string yamada_sjis = "\x8e\x52\x93\x63";          // 山田
  const std::string yamada_utf8 = "\xe5\xb1\xb1\xe7\x94\xb0";  // the same in UTF-8
  const std::string kana_sjis = "\xc0\xdb\xb3";                // ﾀﾛｳ, half-width
  const std::string kana_utf8 = "\xef\xbe\x80\xef\xbe\x9b\xef\xbd\xb3";
  // Puts the name into the line as it is, with no quoting, in whichever encoding the caller chose.
  const auto named = [](const std::string& call, const std::string& name) {
    return call + ",92/10/21,12:00U,,,7,CW,,,J  ," + name + ",,,,0,\r\n";
  };
  struct {
    const char* what;
    std::string file;
    std::vector<std::string> names;
    // How many lines count as UTF-8. Without a mark, a line of plain ASCII is not counted, so TARO
    // followed by a Japanese name gives 1. With the mark, ASCII lines count too, and the same kind
    // of file gives 2.
    std::uint64_t utf8_lines;
  } cases[] = {
      {"code page 932",
       named("JA1AA", yamada_sjis) + named("JA1AB", kana_sjis),
       {yamada_sjis, kana_sjis},
       0},
      {"UTF-8 without a mark",
       named("JA1AA", "TARO") + named("JA1AB", yamada_utf8 + kana_utf8),
       {"TARO", yamada_sjis + kana_sjis},
       1},
      {"UTF-8 with the mark",
       "\xef\xbb\xbf" + named("JA1AA", "TARO") + named("JA1AB", yamada_utf8),
       {"TARO", yamada_sjis},
       2},
      {"the mark before a quoted call", "\xef\xbb\xbf\"JA1AA\"" + named("", "TARO"), {"TARO"}, 1},
  };
  for (const auto& k : cases) {
    // The reader is built here and not through contacts_of(), since its counters are needed after
    // the loop. Pieces of 5 bytes cannot hold the six-byte UTF-8 name whole, so it must be put
    // together from more than one read.
    memory_source in(k.file, 5);
    skips_seen skips;
    hamlog_csv_reader reader(in, "IN.CSV", skips);
    std::vector<contact> out;
    contact c;
    while (reader.next(c)) out.push_back(c);
    ASSERT_EQ(out.size(), k.names.size()) << k.what;
    EXPECT_EQ(out[0].call, "JA1AA") << k.what;
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].name, k.names[i]) << k.what;
    EXPECT_EQ(reader.utf8_lines(), k.utf8_lines) << k.what;
    // The names used here all have a form in code page 932, so converting them must replace
    // nothing.
    EXPECT_EQ(reader.characters_replaced(), 0u) << k.what;
  }

  // Two files joined: the second one's mark at the start of its first line is no text either.
  const std::vector<contact> joined =
      contacts_of(named("JA1AA", "TARO") + "\xef\xbb\xbf" + named("JA1AB", "TARO"));
  ASSERT_EQ(joined.size(), 2u);
  EXPECT_EQ(joined[1].call, "JA1AB");
  // Nor is a mark behind blanks at the start of a call in a file of code page 932.
  const std::vector<contact> behind_blanks =
      contacts_of(named("JA1AA", yamada_sjis) + named(" \xef\xbb\xbfJA1AC", "TARO"));
  ASSERT_EQ(behind_blanks.size(), 2u);
  EXPECT_EQ(behind_blanks[1].call, "JA1AC");
  // Nor are two marks behind blanks, of files joined twice: a call of marks alone is no call.
  const std::vector<contact> two_marks =
      contacts_of(named("JA1AA", yamada_sjis) + named(" \xef\xbb\xbf\xef\xbb\xbfJA1AD", "TARO") +
                  named(" \xef\xbb\xbf\xef\xbb\xbf", "TARO"));
  // Three lines go in and two contacts come out: once its blank and marks are taken away, the
  // third line has no call left.
  ASSERT_EQ(two_marks.size(), 2u);
  EXPECT_EQ(two_marks[1].call, "JA1AD");

  // The mark's bytes at the start of a later field, behind an empty call, are text of that
  // field, not the file's mark.
  const std::string marked_name = "\xef\xbb\xbf" + yamada_sjis;
  std::vector<contact> out;
  // The line has no call, so it need not give a contact. What must hold is that reading it does
  // not throw and that a name, if one comes out, still starts with the mark's bytes.
  EXPECT_NO_THROW(out = contacts_of(named("", marked_name)));
  for (const contact& c : out) EXPECT_EQ(c.name, marked_name);
}

// Each case changes one full contact and gives both the columns and the summary's words for what
// was cut. A cut never splits a character: seven letters and three two-byte characters are 13
// bytes for a name of 12, so the last character goes whole and 11 remain. Blanks left at a cut's
// end are dropped as well: "PM95V AB" is cut to six, loses its blank, and goes from five
// characters to four, giving PM95.
TEST(HamlogCsvWriter, TextsInHamlogsFormsAndWidths) {
  struct {
    const char* what;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*change)(contact&);
    std::string columns;  // columns 2 to 14 of the line: date to remarks 2
    const char* cut;      // the summary's words for the texts cut, "" for none
  } cases[] = {
      {"a plain contact", [](contact&) {},
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,", ""},
      {"signed reports with two digits",
       [](contact& c) {
         // A signed report is filled up to two digits, -4 to -04. In the case after this one the
         // cut to three characters comes first: "+7  =42" becomes "+7", then +07, and is counted
         // as cut.
         c.rst_sent = "-4";
         c.rst_rcvd = "+7";
       },
       "24/01/01,00:30J,-04,+07,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,", ""},
      {"a report signed once cut to its width, as it is read back",
       [](contact& c) { c.rst_rcvd = "+7  =42"; },
       "24/01/01,00:30J,599,+07,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,",
       "1 my report"},
      {"the grid in capitals, 6 characters of 8", [](contact& c) { c.grid = "pm95vq12"; },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,",
       "1 grid"},
      {"the grid, 4 characters of 5", [](contact& c) { c.grid = "pm95v"; },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,",
       "1 grid"},
      {"a grid cut where blanks follow the cut ends at its last character",
       [](contact& c) { c.grid = "PM95  AB"; },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,",
       "1 grid"},
      {"a grid whose cut leaves five characters is cut again to four",
       [](contact& c) { c.grid = "PM95V AB"; },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,",
       "1 grid"},
      {"a year outside 1950-2049 in four digits",
       [](contact& c) {
         // 15:00 UTC on the 14th is 00:00 JST on the 15th. The year is written in full because two
         // digits would be read as a year from 1950 to 2049.
         c.utc = {1945, 8, 14, 15, 0};
       },
       "1945/08/15,00:00J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,",
       ""},
      {"a name cut between two characters, not inside one",
       [](contact& c) { c.name = "AAAAAAA\x8e\x52\x93\x63\x91\xbe"; },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,AAAAAAA\x8e\x52\x93\x63,TOKYO,HELLO "
       "TAIL,",
       "1 name"},
      {"a name that just fits", [](contact& c) { c.name = "AAAAAA\x8e\x52\x93\x63\x91\xbe"; },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,AAAAAA\x8e\x52\x93\x63\x91\xbe,TOKYO,"
       "HELLO TAIL,",
       ""},
      {"QTH, remarks, mode and area code cut",
       [](contact& c) {
         // Four columns too long at once: 30 bytes for 28, 60 for 54, six for four and seven for
         // six. The summary names them in column order, and the remarks left over do not run on
         // into the second remarks column.
         c.qth = std::string(30, 'Q');
         c.remarks = std::string(60, 'R');
         c.mode = "OLIVIA";
         c.area_code = "1001011";
       },
       "24/01/01,00:30J,599,579,7.026,OLIV,100101,PM95VQ,J* ,\x8e\x52\x93\x63," +
           std::string(28, 'Q') + "," + std::string(54, 'R') + ",",
       "1 mode, 1 area code, 1 QTH, 1 remarks 1"},
      {"a QTH cut where blanks follow the cut ends at its last character, as it is read back",
       [](contact& c) { c.qth = std::string(25, 'Q') + "     TOWN"; },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63," +
           std::string(25, 'Q') + ",HELLO TAIL,",
       "1 QTH"},
      {"a line break in a value is a blank, not a quoted line end",
       [](contact& c) { c.qth = "TOKYO\r\nCHIYODA"; },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO CHIYODA,HELLO "
       "TAIL,",
       ""},
      {"a frequency near a band's edge keeps the decimals that keep it out of the band",
       [](contact& c) {
         c.freq_mhz = ".5042";
         c.band.clear();
       },
       "24/01/01,00:30J,599,579,0.5042,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,",
       ""},
      {"a frequency with the decimals that fit",
       [](contact& c) {
         // Decimals are dropped until the text fits, 14.07412345 giving 14.0741. This is not
         // reported as a cut text.
         c.freq_mhz = "14.07412345";
         c.band = "20m";
       },
       "24/01/01,00:30J,599,579,14.0741,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,",
       ""},
      {"a band without a frequency as HAMLOG for Windows names it",
       [](contact& c) {
         c.freq_mhz.clear();
         c.band = "2190m";
       },
       "24/01/01,00:30J,599,579,135k,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,", ""},
      {"a band in GHz",
       [](contact& c) {
         c.freq_mhz.clear();
         c.band = "2.5mm";
       },
       "24/01/01,00:30J,599,579,120G,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,", ""},
      {"the two remarks as the source held them apart",
       [](contact& c) {
         // An empty first part and R2 join to R2, which equals the contact's remarks, so the two
         // parts are still valid and go out in their own columns.
         c.remarks = "R2";
         c.hamlog.remarks2 = "R2";
       },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,,R2", ""},
      {"remarks that no longer are the two parts held",
       [](contact& c) {
         // OLD and TEXT join to something other than HELLO TAIL, so the parts are out of date and
         // the remarks go whole into the first column.
         c.hamlog.remarks1 = "OLD";
         c.hamlog.remarks2 = "TEXT";
       },
       "24/01/01,00:30J,599,579,7.026,CW,100101,PM95VQ,J* ,\x8e\x52\x93\x63,TOKYO,HELLO TAIL,", ""},
  };
  for (const auto& k : cases) {
    // A new contact for each case, so that no change carries over into the next one.
    contact c = full_contact();
    k.change(c);
    std::string summary;
    const std::string line = csv_of({c}, hamlog_zone::auto_zone, &summary);
    EXPECT_EQ(line, "JA1ABC/3," + k.columns + ",0,\r\n") << k.what;
    // An empty cut text means that the summary must end without the part about cut texts, so the
    // whole summary is compared in either case.
    const std::string cut =
        *k.cut == '\0' ? "" : std::string("; texts cut to HAMLOG's widths: ") + k.cut;
    EXPECT_EQ(summary, "1 contact written; columns left empty: none" + cut) << k.what;
  }
}

}  // namespace
}  // namespace logxfer
