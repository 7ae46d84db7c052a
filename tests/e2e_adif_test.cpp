// SPDX-License-Identifier: MIT
// The ADIF export (--adif, --adx) as a user runs it: standard output carries the ADI or ADX file
// alone, the error stream one plain summary line or one plain error line, and no other file is
// written.
#include <gtest/gtest.h>
#include <iconv.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "adif_files.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "japanese_texts.h"
#include "station_logs.h"

namespace logxfer::testing {
namespace {

using fixtures::log_fields;
using fixtures::make_dbase_table;
using fixtures::make_log_record;
using fixtures::make_station_log;

const std::string examples = std::string(LOGXFER_SOURCE_DIR) + "/examples/";
const std::string version = LOGXFER_VERSION;
// U+FFFD in UTF-8, the replacement character the ADX carries where bytes have no character in
// Shift-JIS.
const std::string fffd = "\xef\xbf\xbd";

// The header an ADI must begin with, and for an empty log the whole file. The creation time is a
// placeholder, so this only equals output that has passed through unstamp. The version's tag takes
// its length from the version string, so a longer version number needs no change here.
std::string adi_header() {
  return dos("logxfer " + version + " ADIF export of a station log\n<ADIF_VER:5>3.1.4\n" +
             "<PROGRAMID:7>LOGXFER\n<PROGRAMVERSION:" + std::to_string(version.size()) + ">" +
             version + "\n<CREATED_TIMESTAMP:15>YYYYMMDD HHMMSS\n<EOH>\n");
}

// Even with no contact the ADX keeps its RECORDS element, opened and closed on lines of their own.
// As in adi_header, the timestamp is the placeholder that unstamp leaves.
std::string adx_of_no_record() {
  return dos("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX>\n  <HEADER>\n" +
             ("    <ADIF_VER>3.1.4</ADIF_VER>\n    <PROGRAMID>LOGXFER</PROGRAMID>\n"
              "    <PROGRAMVERSION>" +
              version +
              "</PROGRAMVERSION>\n"
              "    <CREATED_TIMESTAMP>YYYYMMDD HHMMSS</CREATED_TIMESTAMP>\n"
              "  </HEADER>\n  <RECORDS>\n  </RECORDS>\n</ADX>\n"));
}

// The records of an ADX, each the text between its <RECORD> and </RECORD>.
std::vector<std::string> adx_records(const std::string& adx) {
  std::vector<std::string> records;
  // The closing bracket in the search text keeps the enclosing <RECORDS> from matching. The 8
  // below is the length of "<RECORD>". Were a closing tag missing, the rest of the text would
  // become the last record and the search would end there.
  for (std::size_t at = 0; (at = adx.find("<RECORD>", at)) != std::string::npos;) {
    const std::size_t end = adx.find("</RECORD>", at);
    records.push_back(adx.substr(at + 8, end - at - 8));
    at = end;
  }
  return records;
}

// Gives each test a directory of its own holding the example log and its area table in both forms,
// text and dBASE. Tests add their own inputs beside them, and two of them compare the directory's
// file names afterwards, so a file added here must be added to those sets too.
class AdifExport : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"SAMPLE.ZQ", "ALLJA.TXT", "ALLJA.DBF"}) {
      write_file(dir / name, read_file(examples + name));
    }
    // Where a long-callsign log would go, were one written.
    options.env["TMP"] = std::nullopt;
  }
  // Uses the options as they stand at the call, so a test that changes them, as the one for a full
  // standard output does, changes each run it makes afterwards.
  run_result run(const std::vector<std::string>& args) {
    return run_logxfer(dir.path(), args, options);
  }
  temp_dir dir;
  run_options options;
};

// The text table and the dBASE table hold the same areas, so either must lead to the same example
// file. Only the ADX summary ends with the count of bytes that are not Shift-JIS, since only that
// form converts Japanese text.
TEST_F(AdifExport, SampleGivesTheExampleFilesAndOneSummaryLine) {
  struct {
    const char* option;
    const char* table;
    const char* example;
    const char* summary;
  } cases[] = {
      {"--adif", "ALLJA.TXT", "SAMPLE.adi", "14 contacts written; fields left out: none"},
      {"--adif", "ALLJA.DBF", "SAMPLE.adi", "14 contacts written; fields left out: none"},
      {"--adx", "ALLJA.TXT", "SAMPLE.adx",
       "14 contacts written; fields left out: none; 0 bytes not Shift-JIS"},
      {"--adx", "ALLJA.DBF", "SAMPLE.adx",
       "14 contacts written; fields left out: none; 0 bytes not Shift-JIS"},
  };
  for (const auto& c : cases) {
    const run_result r = run({c.option, "SAMPLE.ZQ", c.table});
    EXPECT_EQ(r.status, 0) << c.option << " " << c.table;
    // Both sides lose their creation time first: the example file carries the time it was made,
    // the output the time of this run.
    EXPECT_EQ(unstamp(r.out).text, unstamp(read_file(examples + c.example)).text)
        << c.option << " " << c.table;
    // No banner, no status line of the area table, no cursor control: the summary alone.
    EXPECT_EQ(r.err, plain_line(c.summary)) << c.option << " " << c.table;
  }
  // The export writes no long-callsign log (it keeps long call signs whole) and no other file.
  EXPECT_EQ(file_names_in(dir.path()),
            (std::set<std::string>{"SAMPLE.ZQ", "ALLJA.TXT", "ALLJA.DBF"}));
}

// The times are compared as strings. That works because the form YYYYMMDD HHMMSS has a fixed width
// with the largest unit first: "20240501 235959" sorts before "20240502 000000". The bounds are
// inclusive, as the runs may start and end within one second.
TEST_F(AdifExport, CreatedTimestampIsTheTimeOfTheRunInUtc) {
  const std::string before = utc_now_text();
  const run_result adi = run({"--adif", "SAMPLE.ZQ"});
  const run_result adx = run({"--adx", "SAMPLE.ZQ"});
  const std::string after = utc_now_text();
  for (const run_result* r : {&adi, &adx}) {
    const std::string created = unstamp(r->out).created;
    EXPECT_TRUE(is_adif_timestamp(created)) << created;
    EXPECT_LE(before, created);
    EXPECT_LE(created, after);
  }
}

TEST_F(AdifExport, WithoutAnAreaTableNoContactHasAQth) {
  const run_result adi = run({"--adif", "SAMPLE.ZQ"});
  const run_result adx = run({"--adx", "SAMPLE.ZQ"});
  EXPECT_EQ(adi.status, 0);
  EXPECT_EQ(adx.status, 0);
  // The expected text is made from the example files by cutting each QTH out, so the test also
  // shows that a missing area table changes nothing else in the export.
  const std::string with_qth_adi = unstamp(read_file(examples + "SAMPLE.adi")).text;
  const std::string with_qth_adx = unstamp(read_file(examples + "SAMPLE.adx")).text;
  // Takes the tag, its value and the blank that parts it from the next field. In the ADX below a
  // QTH has a line to itself, so there the indent and the line end go with it.
  EXPECT_EQ(unstamp(adi.out).text,
            std::regex_replace(with_qth_adi, std::regex("<QTH:\\d+>[^<]* "), ""));
  EXPECT_EQ(unstamp(adx.out).text,
            std::regex_replace(with_qth_adx, std::regex(" *<QTH>[^<]*</QTH>\r\n"), ""));
}

// The QTH of each contact is what HAMLOG text mode puts in its QTH field from the same table:
// the same loader, order check, sorting and lookup.
TEST_F(AdifExport, QthIsTheAreaNameTheHamlogLinesGet) {
  // Out of order, a code twice, a code shorter than six characters, a name cut at 28.
  const std::vector<std::string> entries = {
      "100102MINAMI WARD",         "1001  KUMOGAWA CITY",
      "2001  HANAZONO-NISHI CITY", "100101KITA WARD",
      "1002  HOSHIMI CITY",        "1002  HOSHIMI CITY",
      "12    SHORT CODE",          "1305  A NAME THAT IS LONGER THAN TWENTY-EIGHT CHARACTERS"};
  std::string text;
  for (const std::string& e : entries) text += e + "\r\n";
  write_file(dir / "UNORDERED.TXT", text);
  // The dBASE form holds the same entries with some marked deleted. The test does not say which
  // names that leaves; it only demands that both modes agree on them.
  fixtures::dbase_table_options deleted;
  deleted.deleted = {1, 4};
  write_file(dir / "UNORDERED.DBF", make_dbase_table(entries, deleted));

  std::vector<log_fields> contacts;
  // Besides codes that are in the table, these include 9999, which none of the entries above has,
  // and an empty code. Both modes must treat such contacts alike as well.
  const char* codes[] = {"1001", "100101", "100102", "1002", "2001", "12", "1305", "9999", ""};
  // Serials start at 1 because a record with serial 0 counts as empty and would put the two
  // outputs out of step.
  std::int16_t serial = 1;
  for (const char* code : codes) contacts.push_back(contact(serial++, "JX1AAA", code));
  write_file(dir / "LOG.ZQ", make_station_log(contacts));

  for (const char* table : {"UNORDERED.TXT", "UNORDERED.DBF", "ALLJA.TXT"}) {
    const run_result hamlog = run({"LOG.ZQ", table});
    const run_result adi = run({"--adif", "LOG.ZQ", table});
    ASSERT_EQ(hamlog.status, 0) << table;
    ASSERT_EQ(adi.status, 0) << table;
    const std::vector<adif_fields_read> records = adi_records(adi.out);
    ASSERT_EQ(records.size(), contacts.size()) << table;
    std::size_t with_qth = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
      // HAMLOG text has a fixed 136 bytes for each contact, with the QTH in the 28 bytes from
      // offset 51. For the third contact (i = 2) that is offset 2 * 136 + 51 = 323.
      std::string qth = hamlog.out.substr(i * 136 + 51, 28);
      // For a field of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // whole string is erased and the QTH is empty.
      qth.erase(qth.find_last_not_of(' ') + 1);
      const auto found = records[i].find("QTH");
      // An area that is not found is a blank field in the HAMLOG text but no field at all in the
      // ADI, so an absent QTH is compared as an empty string.
      EXPECT_EQ(found == records[i].end() ? "" : found->second, qth) << table << " " << codes[i];
      with_qth += !qth.empty();
    }
    // Without this the test would also pass if neither mode found a single area, since empty would
    // then equal empty throughout.
    EXPECT_GE(with_qth, 4u) << table;
  }
}

TEST_F(AdifExport, EmptyRecordsAndATrailingPieceAreNoContacts) {
  write_file(dir / "EMPTY.ZQ", "");
  const run_result empty_adi = run({"--adif", "EMPTY.ZQ"});
  EXPECT_EQ(empty_adi.status, 0);
  EXPECT_EQ(unstamp(empty_adi.out).text, adi_header());
  EXPECT_EQ(empty_adi.err, plain_line("0 contacts written; fields left out: none"));
  const run_result empty_adx = run({"--adx", "EMPTY.ZQ", "ALLJA.TXT"});
  EXPECT_EQ(empty_adx.status, 0);
  EXPECT_EQ(unstamp(empty_adx.out).text, adx_of_no_record());

  // The middle record has serial 0, which marks it as empty, and the ten bytes at the end are too
  // few for a record. Neither is a contact, and neither earns a line about skipped records: the
  // summary checked below is the whole error stream.
  write_file(dir / "GAPS.ZQ",
             make_station_log({contact(1, "JX1AAA", "1001"), contact(0, "JX1ZZZ", "1001"),
                               contact(2, "JX2BBB", "1002")}) +
                 std::string(10, 'x'));
  const run_result gaps = run({"--adif", "GAPS.ZQ"});
  EXPECT_EQ(gaps.status, 0);
  const std::vector<adif_fields_read> records = adi_records(gaps.out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("CALL"), "JX1AAA");
  EXPECT_EQ(records[1].at("CALL"), "JX2BBB");
  EXPECT_EQ(gaps.err, plain_line("2 contacts written; fields left out: none"));
}

TEST_F(AdifExport, JapaneseTextIsLeftOutOfTheAdiAndConvertedInTheAdx) {
  // The three records cover the three cases: text that is valid Shift-JIS, text that is ASCII
  // throughout, and bytes that are no Shift-JIS. The area code of the third is not in the table,
  // so only its name is in question.
  log_fields japanese = contact(1, "JX1JIS", "100101");
  japanese.name_field = ja::tokyo.sjis;
  japanese.remarks_head = ja::hyo.sjis + ja::kata.sjis + "QSL";
  japanese.remarks_tail = "73";
  log_fields ascii = contact(2, "JX1ASC", "100102");
  log_fields broken = contact(3, "JX1BAD", "999999");
  // The literal is split because a hexadecimal escape runs on as long as hex digits follow: A and
  // B written directly behind \xfd would become part of it.
  broken.name_field =
      "\x85\xa0\xfd"
      "AB";  // an unknown pair, a byte no character starts
  write_file(dir / "SJIS.ZQ", make_station_log({japanese, ascii, broken}));
  write_file(dir / "SJIS.TXT",
             "100101" + ja::tokyo.sjis + ja::shinjuku.sjis + "\r\n100102SHINJUKU WARD\r\n");

  const run_result adi = run({"--adif", "SJIS.ZQ", "SJIS.TXT"});
  EXPECT_EQ(adi.status, 0);
  const std::vector<adif_fields_read> records = adi_records(adi.out);
  ASSERT_EQ(records.size(), 3u);
  for (const char* field : {"NAME", "QTH", "COMMENT"}) {
    EXPECT_EQ(records[0].count(field), 0u) << field;
  }
  EXPECT_EQ(records[1].at("NAME"), "TARO");
  EXPECT_EQ(records[1].at("QTH"), "SHINJUKU WARD");
  EXPECT_EQ(records[1].at("COMMENT"), "HELLO WORLD TAIL");
  EXPECT_EQ(records[2].count("NAME"), 0u);
  // The ADI is ASCII throughout.
  for (char c : adi.out) EXPECT_LT(static_cast<unsigned char>(c), 0x80u);
  // The count is of contacts, not of fields. The first record loses its name, QTH and comment, the
  // third its name alone, and together they count as 2.
  EXPECT_EQ(adi.err, plain_line("3 contacts written; fields left out: 2 kept only in ADX"));

  const run_result adx = run({"--adx", "SJIS.ZQ", "SJIS.TXT"});
  EXPECT_EQ(adx.status, 0);
  const std::vector<std::string> adx_record = adx_records(adx.out);
  ASSERT_EQ(adx_record.size(), 3u);
  const auto has = [](const std::string& record, const std::string& element) {
    return record.find(element) != std::string::npos;
  };
  EXPECT_TRUE(has(adx_record[0], "<NAME_INTL>" + ja::tokyo.utf8 + "</NAME_INTL>"));
  EXPECT_TRUE(
      has(adx_record[0], "<QTH_INTL>" + ja::tokyo.utf8 + ja::shinjuku.utf8 + "</QTH_INTL>"));
  EXPECT_TRUE(has(adx_record[0],
                  "<COMMENT_INTL>" + ja::hyo.utf8 + ja::kata.utf8 + "QSL 73</COMMENT_INTL>"));
  // The converted text stands only in the _INTL element, with no plain NAME beside it. ASCII text
  // goes the other way, as the second record shows: a plain element and no _INTL one.
  EXPECT_FALSE(has(adx_record[0], "<NAME>"));
  EXPECT_TRUE(has(adx_record[1], "<NAME>TARO</NAME>"));
  EXPECT_FALSE(has(adx_record[1], "_INTL"));
  // The unknown pair becomes one U+FFFD and the stray byte another, while AB is kept. The summary
  // counts bytes rather than replacement characters: 2 for the pair and 1 for the stray byte make
  // 3.
  EXPECT_TRUE(has(adx_record[2], "<NAME_INTL>" + fffd + fffd + "AB</NAME_INTL>"));
  EXPECT_EQ(adx.err, plain_line("3 contacts written; fields left out: none; 3 bytes not "
                                "Shift-JIS"));
}

// A record without a call, a valid date or a valid time is no contact: it is skipped and told
// in a line of its own; the others are counted by the cause of each field left out.
TEST_F(AdifExport, SummaryCountsContactsByTheCauseOfAFieldLeftOut) {
  log_fields bad_band = contact(2, "JX1BBB", "1001");
  bad_band.band_code = 3;
  log_fields bad_mode = contact(3, "JX1CCC", "1001");
  bad_mode.mode_letter = 'x';
  log_fields reports_name = contact(4, "JX1DDD", "1001");
  // The control character spoils the first report only, so RST_SENT is left out and RST_RCVD is
  // still 579. The literal is split so that the digits of 579 do not run into the escape.
  reports_name.reports =
      "59\x01"
      "579";
  // A second cause in the same contact: the ADI counts it under the reports and again under the
  // fields kept only in ADX. In the ADX the name is converted, so only the report remains as a
  // cause.
  reports_name.name_field = ja::tokyo.sjis;
  log_fields bad_time = contact(5, "JX1EEE", "1001");
  // One past the last valid minute, 2359.
  bad_time.time_word = 2400;
  log_fields bad_date = contact(6, "JX1FFF", "1001");
  // 29 February 1993: that year was no leap year, so the date does not exist.
  bad_date.date = 930229;
  const log_fields no_call = contact(7, "", "1001");
  // Seven records go in. The last three lack a valid time, a valid date and a call and are
  // skipped, which leaves the 4 contacts of both summaries. A bad band, mode or report costs a
  // contact that field alone.
  write_file(dir / "CAUSES.ZQ", make_station_log({contact(1, "JX1AAA", "1001"), bad_band, bad_mode,
                                                  reports_name, bad_time, bad_date, no_call}));
  const std::string skipped = plain_line(
      "3 records of CAUSES.ZQ skipped: no call, date or "
      "time, or cut off");
  const run_result adi = run({"--adif", "CAUSES.ZQ", "ALLJA.TXT"});
  EXPECT_EQ(adi.status, 0);
  EXPECT_EQ(adi.err, plain_line("4 contacts written; fields left out: 1 unknown band, 1 unknown "
                                "mode, 1 reports not printable, 1 kept only in ADX") +
                         skipped);
  const run_result adx = run({"--adx", "CAUSES.ZQ", "ALLJA.TXT"});
  EXPECT_EQ(adx.status, 0);
  EXPECT_EQ(adx.err, plain_line("4 contacts written; fields left out: 1 unknown band, 1 unknown "
                                "mode, 1 reports not printable; 0 bytes not Shift-JIS") +
                         skipped);
  const std::vector<adif_fields_read> records = adi_records(adi.out);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[1].count("BAND"), 0u);
  EXPECT_EQ(records[1].at("CALL"), "JX1BBB");
  EXPECT_EQ(records[2].count("MODE"), 0u);
  EXPECT_EQ(records[3].count("RST_SENT"), 0u);
  EXPECT_EQ(records[3].at("RST_RCVD"), "579");
}

// Every pair of bytes that Shift-JIS builds a character of, and every half-width katakana,
// comes out of the ADX as the C library's iconv converts it from CP932. Run against the
// Windows build, this holds Windows' code page 932 to the same table.
TEST_F(AdifExport, AdxConvertsEveryCharacterOfCodePage932AsIconvDoes) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << "no CP932 converter in this C library";
  // Converts one character and appends it to out. On failure it returns false and leaves out
  // untouched, so the caller can append what the ADX should hold instead. The bytes are taken by
  // value because iconv wants a pointer to characters that are not const.
  const auto iconv_utf8 = [cd](std::string bytes, std::string& out) {
    char utf8[16];
    char* in = bytes.data();
    std::size_t in_left = bytes.size(), room = sizeof utf8;
    char* put = utf8;
    // Puts the converter back into its initial state, so that a character that failed cannot
    // affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &in, &in_left, &put, &room) == static_cast<std::size_t>(-1)) return false;
    out.append(utf8, static_cast<std::size_t>(put - utf8));
    return true;
  };

  // The characters, in order, and what each must become.
  std::vector<std::string> characters;
  std::string expected_utf8;
  std::size_t expected_not_text = 0;
  // The 63 half-width katakana are single bytes, and they lie in the gap that the loop below
  // leaves between its two ranges of first bytes.
  for (int c = 0xA1; c <= 0xDF; ++c) characters.push_back(std::string(1, static_cast<char>(c)));
  for (int first = 0x81; first <= 0xFC; ++first) {
    if (first >= 0xA0 && first < 0xE0) continue;
    // 60 first bytes with 188 second bytes each give 11280 pairs, assigned or not. Second bytes
    // start at 0x40, above the codes of & and <, so one that is kept as ASCII needs no escape in
    // the ADX and the expected text can be compared as it is.
    for (int second = 0x40; second <= 0xFC; ++second) {
      if (second == 0x7F) continue;
      characters.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  // Each record carries twelve characters: three in the name (6 bytes), six in the first
  // remarks part (12) and three in the second (6), which the comment joins with a blank.
  std::vector<log_fields> records;
  std::vector<std::string> expected;  // per record: NAME_INTL, then COMMENT_INTL
  std::size_t next = 0;
  // The 63 katakana and 11280 pairs fill 943 records, well within the 16-bit serial.
  for (std::int16_t serial = 1; next < characters.size(); ++serial) {
    log_fields f = contact(serial, "JX1ABC", "");
    std::string parts[3];
    std::string utf8[3];
    const std::size_t widths[3] = {6, 12, 6};
    for (int p = 0; p < 3; ++p) {
      // A character goes into a part only if it fits whole, since one cut between two fields would
      // be converted as two broken pieces. In the third record the last 9 katakana and one pair
      // take 11 of the 12 bytes of the first remarks part, and the next pair moves on to the
      // second.
      while (next < characters.size() && parts[p].size() + characters[next].size() <= widths[p]) {
        const std::string& ch = characters[next++];
        parts[p] += ch;
        if (!iconv_utf8(ch, utf8[p])) {
          // An unknown pair: U+FFFD, and its second byte when that is ASCII.
          utf8[p] += fffd;
          const bool ascii_second = ch.size() == 2 && static_cast<unsigned char>(ch[1]) < 0x80;
          if (ascii_second) utf8[p] += ch[1];
          // A second byte kept as ASCII is text, so only the first byte counts as not Shift-JIS.
          // An unknown pair ending in 0x41 gives U+FFFD and "A" and counts 1; one ending in 0xA0
          // gives U+FFFD alone and counts 2.
          expected_not_text += ascii_second ? 1 : ch.size();
        }
      }
    }
    f.name_field = parts[0];
    f.remarks_head = parts[1];
    f.remarks_tail = parts[2];
    records.push_back(f);
    expected.push_back("<NAME_INTL>" + utf8[0] + "</NAME_INTL>");
    // The last record may end before its remarks.
    expected.push_back(parts[1].empty()
                           ? "</NAME_INTL>"
                           : "<COMMENT_INTL>" + utf8[1] + (parts[2].empty() ? "" : " " + utf8[2]) +
                                 "</COMMENT_INTL>");
  }
  iconv_close(cd);
  write_file(dir / "CP932.ZQ", make_station_log(records));

  const run_result adx = run({"--adx", "CP932.ZQ"});
  ASSERT_EQ(adx.status, 0) << adx.err;
  const std::vector<std::string> got = adx_records(adx.out);
  ASSERT_EQ(got.size(), records.size());
  std::size_t mismatches = 0;
  // Each record has two entries in expected, so record r finds its name at 2 * r and its comment
  // right behind. The loop ends once ten mismatches are reported, as a wrong conversion table
  // could otherwise print thousands.
  for (std::size_t r = 0; r < got.size() && mismatches < 10; ++r) {
    for (int part = 0; part < 2; ++part) {
      const std::string& element = expected[2 * r + static_cast<std::size_t>(part)];
      if (got[r].find(element) == std::string::npos) {
        ++mismatches;
        ADD_FAILURE() << "record " << r + 1 << " lacks " << element << " in\n" << got[r];
      }
    }
  }
  EXPECT_EQ(adx.err, plain_line(std::to_string(records.size()) +
                                " contacts written; fields left out: none; " +
                                std::to_string(expected_not_text) + " bytes not Shift-JIS"));
}

TEST_F(AdifExport, ErrorsAreOnePlainLineAndNothingIsWritten) {
  std::string too_many;
  // Codes 100000 to 107999, each six characters and none twice: 8000 entries, one more than the
  // table may hold.
  for (int i = 0; i < 8000; ++i) too_many += std::to_string(100000 + i) + "AREA\r\n";
  write_file(dir / "HUGE.TXT", too_many);
  struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--adif", "NOPE.ZQ"}, "cannot open NOPE.ZQ: No such file or directory"},
      {{"--adx", "NOPE.ZQ", "ALLJA.TXT"}, "cannot open NOPE.ZQ: No such file or directory"},
      {{"--adif", "SAMPLE.ZQ", "NOPE.TXT"}, "cannot open NOPE.TXT: No such file or directory"},
      {{"--adx", "SAMPLE.ZQ", "NOPE.DBF"}, "cannot open NOPE.DBF: No such file or directory"},
      {{"--adif", "SAMPLE.ZQ", "HUGE.TXT"}, "too many entries in the area table (at most 7,999)"},
      {{"--adif"}, "--adif takes INPUT [AREA]; see 'logxfer --help'"},
      {{"--adx"}, "--adx takes INPUT [AREA]; see 'logxfer --help'"},
      {{"--adif", "SAMPLE.ZQ", "ALLJA.TXT", "MOULOG.DBF"},
       "--adif takes INPUT [AREA]; see 'logxfer --help'"},
      {{"--help", "SAMPLE.ZQ"}, "--help takes no paths; see 'logxfer --help'"},
      {{"-h", "-h"}, "-h takes no paths; see 'logxfer --help'"},
      {{"--version", "--adif"}, "--version takes no paths; see 'logxfer --help'"},
  };
  for (const auto& c : cases) {
    const run_result r = run(c.args);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.out, "") << c.line;
    EXPECT_EQ(r.err, plain_line(c.line));
  }
  // The inputs alone are left: a failed run leaves no partial output and no long-callsign log
  // behind.
  EXPECT_EQ(file_names_in(dir.path()),
            (std::set<std::string>{"SAMPLE.ZQ", "ALLJA.TXT", "ALLJA.DBF", "HUGE.TXT"}));

  // A directory is no station log; the system's reason differs from host to host.
  const run_result directory = run({"--adif", "."});
  EXPECT_EQ(directory.status, 1);
  EXPECT_EQ(directory.err.rfind("logxfer: cannot open .: ", 0), 0u) << directory.err;
  // The first line feed is also the last character, so the message is exactly one line whatever
  // reason the system gives.
  EXPECT_EQ(directory.err.find('\n'), directory.err.size() - 1) << directory.err;
}

TEST_F(AdifExport, AFailedReadOfTheLogIsAnError) {
  // Reading a process's own memory from its start fails on Linux: a read error, not an end.
  if (windows_target() || !file_exists("/proc/self/mem")) {
    GTEST_SKIP() << "needs Linux's /proc/self/mem, whose first read fails";
  }
  // The file opens without trouble, so the message must say "cannot read" and not "cannot open",
  // and the failure must not pass for the end of an empty log.
  const run_result r = run({"--adif", "/proc/self/mem"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, plain_line("cannot read /proc/self/mem: Input/output error"));
}

TEST_F(AdifExport, AFullStandardOutputIsOneErrorLine) {
  // Each write to /dev/full fails for lack of space. The text of --version is short enough to sit
  // in a buffer until the end, so a failure that shows only when the buffer is flushed has to
  // reach the exit status too.
  options.stdout_path = "/dev/full";
  for (const char* option : {"--adif", "--adx", "--help", "--version"}) {
    std::vector<std::string> args = {option};
    // Only --adif and --adx need a log; --help and --version accept no path and would fail for
    // that reason instead.
    if (std::string(option).rfind("--ad", 0) == 0) args.push_back("SAMPLE.ZQ");
    const run_result r = run(args);
    EXPECT_EQ(r.status, 1) << option;
    EXPECT_EQ(r.err, plain_line("cannot write standard output: No space left on device")) << option;
  }
}

TEST(Options, AFirstArgumentWithADashIsAnOptionOrAnError) {
  temp_dir dir;
  write_file(dir / "--adif", make_log_record(contact(1, "JX1ABC", "1001")));
  run_options no_tmp;
  no_tmp.env["TMP"] = std::nullopt;
  // A path that names a file called --adif: the listing, as without options.
  const run_result path = run_logxfer(dir.path(), {"./--adif"}, no_tmp);
  EXPECT_EQ(path.status, 0);
  EXPECT_EQ(path.err, banner() + closing());
  // The listing begins with the serial in five columns and the call in ten, 15 characters in all.
  EXPECT_EQ(path.out.substr(0, 15), "    1JX1ABC    ");
  // Any other spelling is no option, in any letter case: one plain line, nothing read.
  temp_dir empty;
  // The directory is empty, so had the program gone on to open SAMPLE.ZQ, the error would name
  // that file and not the option.
  for (const char* name : {"--ADIF", "--adi", "--adif=x", "-adif", "--Help", "-H", "-v"}) {
    const run_result r = run_logxfer(empty.path(), {name, "SAMPLE.ZQ"}, no_tmp);
    EXPECT_EQ(r.status, 1) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err,
              native("logxfer: unknown option '" + std::string(name) + "'; see 'logxfer --help'\n"))
        << name;
  }
  // Behind a path that is no option, --adx is still no path: one plain line telling where it
  // goes; behind "--" it is one.
  const run_result second = run_logxfer(dir.path(), {"./--adif", "--adx"}, no_tmp);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, native("logxfer: '--adx' is an option, not a path: options go before the "
                               "paths (logxfer --adx ./--adif); a path that begins with - is "
                               "written ./--adx\n"));
  // Behind "--" the word is the path of the area table. No such file exists, so the run fails the
  // way the listing does, with its banner and usage text, and not with the one plain line of an
  // option error.
  const run_result after_dashes = run_logxfer(dir.path(), {"./--adif", "--", "--adx"}, no_tmp);
  EXPECT_EQ(after_dashes.status, 1);
  EXPECT_EQ(after_dashes.err,
            banner() + status_line(status::read, "--adx") + usage("Can't open ", "--adx"));
}

TEST(Options, VersionIsTheProjectVersion) {
  temp_dir dir;
  const run_result r = run_logxfer(dir.path(), {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, native("logxfer " + version + "\n"));
  EXPECT_EQ(r.err, "");
}

TEST(Options, HelpNamesEveryFormAndOptionAndTheManualPage) {
  temp_dir dir;
  const run_result help = run_logxfer(dir.path(), {"--help"});
  const run_result h = run_logxfer(dir.path(), {"-h"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.out, help.out);
  for (const char* text :
       {"logxfer LOG [AREA [MOULOG.DBF [NEW_AREA.TXT]]]", "  LOG AREA MOULOG.DBF NEW_AREA.TXT ",
        "  LOG AREA MOULOG.DBF ", "  LOG AREA ", "  LOG ", "--adif INPUT [AREA]",
        "--adx INPUT [AREA]", "--append INPUT [AREA] MOULOG.DBF", "--time auto|jst|utc",
        "--dupes MINUTES", "--dry-run", "--report FILE", "-h, --help", "--version",
        "man logxfer"}) {
    EXPECT_NE(help.out.find(text), std::string::npos) << text;
  }
  // Lines for an 80-column terminal, with the line ends of the host: LF alone on POSIX, CR LF
  // on Windows.
  const std::string end = native("\n");
  std::size_t start = 0;
  // Walks the help text line by line. The search for line ends inside each line catches a stray CR
  // on POSIX, and the length limit leaves the last of 80 columns free.
  for (std::size_t at; (at = help.out.find(end, start)) != std::string::npos;
       start = at + end.size()) {
    EXPECT_EQ(help.out.substr(start, at - start).find_first_of("\r\n"), std::string::npos);
    EXPECT_LE(at - start, 79u) << help.out.substr(start, at - start);
  }
  // Holds only if the text ends with a line end; an unfinished last line would leave start short
  // of the size and would have escaped the checks in the loop.
  EXPECT_EQ(start, help.out.size());
}

}  // namespace
}  // namespace logxfer::testing
