// SPDX-License-Identifier: MIT
// ADIF as its writers mean it: lengths counted in characters, modes cut by HAMLOG's field read
// back whole, calls worked under another country's prefix, through the database and back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif_files.h"
#include "database_bytes.h"
#include "e2e_support.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_template.h"
#include "interop.h"

namespace logxfer::testing {
namespace {

const std::string inputs = std::string(LOGXFER_SOURCE_DIR) + "/tests/adif_inputs/";

std::string tag(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

std::string adi_record(std::string_view call, std::string_view time, std::string_view mode,
                       std::string_view more = {}) {
  return tag("CALL", call) + tag("QSO_DATE", "20240501") + tag("TIME_ON", time) +
         tag("BAND", "20m") + tag("MODE", mode) + std::string(more) + "<EOR>\n";
}

// A field of the database's records, its blanks kept.
std::vector<std::string> field_of_records(const std::string& db, hamlog_place place) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < count_of(db); ++i) {
    out.push_back(
        db.substr(hamlog_header_length + i * hamlog_record_size + place.offset, place.length));
  }
  return out;
}

TEST(AdifMeaning, WavelogsLengthsInCharactersGiveTheTextsWholeAndAreCounted) {
  temp_dir dir;
  write_file(dir / "w.adi", read_file(inputs + "wavelog.adi"));
  const run_result r = run_logxfer(dir.path(), {"--adx", "w.adi", "-o", "w.adx"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, native("logxfer: 2 contacts written; fields left out: none; 0 bytes not "
                          "Shift-JIS\n"
                          "logxfer: lengths in characters: 4 fields of w.adi read by "
                          "characters, not bytes\n"));
  const std::string adx = read_file(dir / "w.adx");
  for (const char* text : {"鈴木 花子", "東京都港", "Jürgen", "München"}) {
    EXPECT_NE(adx.find(text), std::string::npos) << text;
  }
  // Into the database as Shift-JIS, no mojibake.
  const run_result a = run_logxfer(dir.path(), {"--append", "w.adi", "M.DBF"});
  ASSERT_EQ(a.status, 0) << a.err;
  const std::vector<std::string> names =
      field_of_records(read_file(dir / "M.DBF"), hamlog_field_place("NAME"));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].substr(0, 9), "\x97\xe9\x96\xd8 \x89\xd4\x8e\x71");
}

TEST(AdifMeaning, ModesCutByTheDatabaseAreWholeAgainInItsExport) {
  temp_dir dir;
  write_file(dir / "m.adi",
             "<EOH>\n" + adi_record("K1ABC", "1000", "JT65") +
                 adi_record("K1ABD", "1001", "OLIVIA", tag("SUBMODE", "OLIVIA 8/250")) +
                 adi_record("K1ABE", "1002", "HELL") +
                 adi_record("K1ABF", "1003", "MFSK", tag("SUBMODE", "FT4")) +
                 adi_record("K1ABG", "1004", "RTTY"));
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "m.adi", "M.DBF"}).status, 0);
  EXPECT_EQ(field_of_records(read_file(dir / "M.DBF"), hamlog_field_place("MODE")),
            (std::vector<std::string>{"JT6", "OLI", "HEL", "FT4", "RTY"}));
  const run_result r = run_logxfer(dir.path(), {"--adif", "M.DBF"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<adif_fields_read> records = adi_records(r.out);
  ASSERT_EQ(records.size(), 5u);
  const struct {
    const char* mode;
    const char* submode;
  } expected[] = {{"JT65", ""}, {"OLIVIA", ""}, {"HELL", ""}, {"MFSK", "FT4"}, {"RTTY", ""}};
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(records[i].at("MODE"), expected[i].mode) << i;
    const auto submode = records[i].find("SUBMODE");
    EXPECT_EQ(submode == records[i].end() ? "" : submode->second, expected[i].submode) << i;
  }
}

TEST(AdifMeaning, PrefixCallsKeepTheHomeCallAndThePrefixThroughTheDatabase) {
  temp_dir dir;
  write_file(dir / "p.adi",
             "<EOH>\n" + adi_record("VK9/VK3TKB", "1000", "CW") +
                 adi_record("JD1/JA1ABC", "1001", "CW") + adi_record("KH0/JA1ABC", "1002", "CW") +
                 adi_record("DL/JA1ABC", "1003", "CW") + adi_record("JA1ABC/3", "1004", "CW"));
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "p.adi", "A.DBF"}).status, 0);
  const std::string db = read_file(dir / "A.DBF");
  EXPECT_EQ(field_of_records(db, hamlog_field_place("CALLS")),
            (std::vector<std::string>{"VK3TKB", "JA1ABC", "JA1ABC", "JA1ABC", "JA1ABC"}));
  EXPECT_EQ(field_of_records(db, hamlog_field_place("POTBL")),
            (std::vector<std::string>{"VK9", "JD1", "KH0", "DL ", "3  "}));
  // Worked from abroad, the Japanese calls are in UTC as the stations abroad are; from the
  // third area at home, in Japan time.
  EXPECT_EQ(field_of_records(db, hamlog_field_place("TIME")),
            (std::vector<std::string>{"1000U", "1001U", "1002U", "1003U", "1904J"}));

  const run_result adi = run_logxfer(dir.path(), {"--adif", "A.DBF"});
  ASSERT_EQ(adi.status, 0) << adi.err;
  const std::vector<adif_fields_read> records = adi_records(adi.out);
  ASSERT_EQ(records.size(), 5u);
  const char* calls[] = {"VK9/VK3TKB", "JD1/JA1ABC", "KH0/JA1ABC", "DL/JA1ABC", "JA1ABC/3"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(records[i].at("CALL"), calls[i]) << i;
  // Only the station at home is Japan's entity.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(records[i].count("DXCC"), 0u) << calls[i];
  EXPECT_EQ(records[4].at("DXCC"), "339");

  // The database through ADX and back is the same records, byte for byte.
  ASSERT_EQ(run_logxfer(dir.path(), {"--adx", "A.DBF", "-o", "a.adx"}).status, 0);
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "a.adx", "B.DBF"}).status, 0);
  const std::string back = read_file(dir / "B.DBF");
  EXPECT_EQ(back.substr(hamlog_header_length), db.substr(hamlog_header_length));
}

// A prefix and a portable part behind the call: POTBL holds one of them, the prefix, which says
// where the station worked from; the part behind is told as left out, and the export writes what
// the database holds. A text form keeps the call whole.
TEST(AdifMeaning, APrefixAndAPortablePartBehindTheCallKeepThePrefixInTheDatabase) {
  temp_dir dir;
  write_file(dir / "p.adi", "<EOH>\n" + adi_record("DL/JA1ABC/P", "1000", "CW") +
                                adi_record("JA1ABC/P", "1001", "CW"));
  const run_result append =
      run_logxfer(dir.path(), {"--append", "p.adi", "A.DBF", "--report", "r.csv"});
  ASSERT_EQ(append.status, 0) << append.err;
  EXPECT_NE(append.err.find("1 portable part behind the call left out (POTBL holds the prefix)"),
            std::string::npos)
      << append.err;
  EXPECT_NE(read_file(dir / "r.csv").find("1,DL/JA1ABC/P,2024-05-01,10:00,portable part behind"),
            std::string::npos);
  const std::string db = read_file(dir / "A.DBF");
  EXPECT_EQ(field_of_records(db, hamlog_field_place("CALLS")),
            (std::vector<std::string>{"JA1ABC", "JA1ABC"}));
  EXPECT_EQ(field_of_records(db, hamlog_field_place("POTBL")),
            (std::vector<std::string>{"DL ", "P  "}));
  const run_result adi = run_logxfer(dir.path(), {"--adif", "A.DBF"});
  ASSERT_EQ(adi.status, 0) << adi.err;
  const std::vector<adif_fields_read> records = adi_records(adi.out);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].at("CALL"), "DL/JA1ABC");
  EXPECT_EQ(records[1].at("CALL"), "JA1ABC/P");

  const run_result csv = run_logxfer(dir.path(), {"--csv", "p.adi"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.substr(0, 12), "DL/JA1ABC/P,") << csv.out;
}

}  // namespace
}  // namespace logxfer::testing

namespace logxfer::testing {
namespace {

TEST(AdifMeaning, AdiThroughAdxAndBackKeepsEveryFieldOfEveryRecord) {
  for (const char* input : {"macloggerdx.adi", "n1mm.adi"}) {
    temp_dir dir;
    const std::string original = read_file(inputs + input);
    write_file(dir / "in.adi", original);
    const run_result adx = run_logxfer(dir.path(), {"--adx", "in.adi", "-o", "x.adx"});
    ASSERT_EQ(adx.status, 0) << adx.err;
    EXPECT_EQ(adx.err.find("kept only"), std::string::npos) << adx.err;
    const run_result back = run_logxfer(dir.path(), {"--adif", "x.adx"});
    ASSERT_EQ(back.status, 0) << back.err;
    std::vector<adif_fields_read> expected = adi_records(original);
    // What the export adds: the band of the frequency a record gave without one (VE3XYZ's
    // 7.15 MHz), and the entity of a Japanese call.
    for (adif_fields_read& r : expected) {
      if (r["CALL"] == "VE3XYZ") r["BAND"] = "40m";
      if (r["CALL"].substr(0, 2) == "JA") r["DXCC"] = "339";
    }
    EXPECT_EQ(adi_records(back.out), expected) << input;
  }
}

// An application's field given with no value is a field all the same: an empty APP element in
// the ADX, an empty field again in the ADI made of it, its type kept.
TEST(AdifMeaning, EmptyApplicationFieldsComeBackFromAdxAsEmptyFields) {
  temp_dir dir;
  const std::string original = "<ADIF_VER:5>3.1.4 <EOH>\n" +
                               adi_record("JA1ABC", "1200", "CW",
                                          "<APP_N1MM_EXCHANGE1:0><APP_QLOG_RIG_ID:0:N>"
                                          "<APP_N1MM_ISMULT:1>Y") +
                               adi_record("JA1XYZ", "1201", "CW", "<APP_N1MM_EXCHANGE1:0>");
  write_file(dir / "in.adi", original);
  const run_result adx = run_logxfer(dir.path(), {"--adx", "in.adi", "-o", "x.adx"});
  ASSERT_EQ(adx.status, 0) << adx.err;
  const std::string x = read_file(dir / "x.adx");
  EXPECT_NE(x.find("<APP PROGRAMID=\"QLOG\" FIELDNAME=\"RIG_ID\" TYPE=\"N\"></APP>"),
            std::string::npos)
      << x;
  const run_result back = run_logxfer(dir.path(), {"--adif", "x.adx"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find("<APP_QLOG_RIG_ID:0:N>"), std::string::npos) << back.out;
  std::vector<adif_fields_read> expected = adi_records(original);
  for (adif_fields_read& r : expected) r["DXCC"] = "339";
  EXPECT_EQ(adi_records(back.out), expected);
}

// The user fields an ADI's header declares go into the ADX as its USERDEF declarations and
// USERDEF elements (any name, capitals or not), the structure an ADX reader checks, and come
// back into an ADI as the header's USERDEFn fields and the records' own fields.
TEST(AdifMeaning, UserFieldsDeclaredByTheHeaderAreUserdefElementsInTheAdx) {
  temp_dir dir;
  const std::string original =
      "made by hand\n<ADIF_VER:5>3.1.4 <USERDEF1:19:E>SweaterSize,{S,M,L} "
      "<USERDEF2:15:N>SHOESIZE,{5:20} <USERDEF3:3>EPC <EOH>\n" +
      adi_record("JA1ABC", "1200", "CW", "<SWEATERSIZE:1>M<SHOESIZE:2>10<EPC:4>3212") +
      adi_record("JA1XYZ", "1201", "CW", "<EPC:0>");
  write_file(dir / "in.adi", original);
  const run_result adx = run_logxfer(dir.path(), {"--adx", "in.adi", "-o", "x.adx"});
  ASSERT_EQ(adx.status, 0) << adx.err;
  const std::string x = read_file(dir / "x.adx");
  for (const char* element :
       {"<USERDEF FIELDID=\"1\" TYPE=\"E\" ENUM=\"{S,M,L}\">SweaterSize</USERDEF>",
        "<USERDEF FIELDID=\"2\" TYPE=\"N\" RANGE=\"{5:20}\">SHOESIZE</USERDEF>",
        "<USERDEF FIELDID=\"3\">EPC</USERDEF>\r\n  </HEADER>",
        "<USERDEF FIELDNAME=\"SWEATERSIZE\">M</USERDEF>",
        "<USERDEF FIELDNAME=\"SHOESIZE\">10</USERDEF>", "<USERDEF FIELDNAME=\"EPC\"></USERDEF>"}) {
    EXPECT_NE(x.find(element), std::string::npos) << element << "\n" << x;
  }
  EXPECT_EQ(x.find("<SHOESIZE>"), std::string::npos) << x;
  if (interop::runs({"sh", "-c", "command -v xmllint"})) {
    const interop::program_result lint = interop::run_program(
        {"xmllint", "--noout", "--relaxng",
         std::string(LOGXFER_SOURCE_DIR) + "/tests/interop/adx_structure.rng", dir / "x.adx"});
    EXPECT_EQ(lint.status, 0) << lint.err;
  }

  // Back into an ADI, and through a second ADX: the declarations and the fields as they were.
  const run_result again = run_logxfer(dir.path(), {"--adx", "x.adx", "-o", "y.adx"});
  ASSERT_EQ(again.status, 0) << again.err;
  const run_result back = run_logxfer(dir.path(), {"--adif", "y.adx"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_NE(back.out.find("<USERDEF1:19:E>SweaterSize,{S,M,L}\r\n<USERDEF2:15:N>SHOESIZE,{5:20}\r\n"
                          "<USERDEF3:3>EPC\r\n<EOH>"),
            std::string::npos)
      << back.out;
  std::vector<adif_fields_read> expected = adi_records(original);
  for (adif_fields_read& r : expected) r["DXCC"] = "339";
  EXPECT_EQ(adi_records(back.out), expected);
}

TEST(AdifMeaning, AdxToAdxKeepsTheNameBesideItsInternationalFormAndEveryCharacter) {
  temp_dir dir;
  write_file(dir / "in.adx",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX><HEADER></HEADER><RECORDS>\n"
             "<RECORD><CALL>DL1ABC</CALL><QSO_DATE>20240501</QSO_DATE><TIME_ON>1115</TIME_ON>"
             "<BAND>20m</BAND><MODE>SSB</MODE><NAME>Juergen</NAME><NAME_INTL>Jürgen</NAME_INTL>"
             "<QTH>München</QTH><APP PROGRAMID=\"QLOG\" FIELDNAME=\"RIG_ID\" TYPE=\"N\">3</APP>"
             "</RECORD>\n</RECORDS></ADX>\n");
  const run_result r = run_logxfer(dir.path(), {"--adx", "in.adx"});
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* element :
       {"<NAME>Juergen</NAME>", "<NAME_INTL>Jürgen</NAME_INTL>", "<QTH_INTL>München</QTH_INTL>",
        "<APP PROGRAMID=\"QLOG\" FIELDNAME=\"RIG_ID\" TYPE=\"N\">3</APP>"}) {
    EXPECT_NE(r.out.find(element), std::string::npos) << element << "\n" << r.out;
  }
  // Nothing the record did not say: no QSL marks, none of this program's own fields.
  for (const char* absent : {"QSL_RCVD", "QSL_SENT", "LOGXFER\" FIELDNAME"}) {
    EXPECT_EQ(r.out.find(absent), std::string::npos) << absent;
  }
}

}  // namespace
}  // namespace logxfer::testing

namespace logxfer::testing {
namespace {

// The downloads of the confirmation services speak from the other station's side: into the
// database as the user's contacts, confirmed by the service, and back through ADX unchanged.
TEST(AdifMeaning, EqslInboxAndLotwReportAreConfirmationsOfTheUsersContacts) {
  const struct {
    const char* input;
    std::vector<std::string> his, my, qsl, send, rcv;
  } cases[] = {
      // The inbox's RST_SENT is the report the other station gave; its QSL_SENT their card.
      {"eqsl_inbox.adi", {"   ", "   "}, {"57 ", "-08"}, {"E", "E"}, {" ", " "}, {"E", "E"}},
      {"lotw_report.adi", {"   ", "   "}, {"   ", "   "}, {"L", "L"}, {" ", " "}, {"L", "L"}},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    write_file(dir / "in.adi", read_file(inputs + c.input));
    const run_result r = run_logxfer(dir.path(), {"--append", "in.adi", "A.DBF"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string db = read_file(dir / "A.DBF");
    EXPECT_EQ(field_of_records(db, hamlog_field_place("HIS")), c.his) << c.input;
    EXPECT_EQ(field_of_records(db, hamlog_field_place("MY")), c.my) << c.input;
    EXPECT_EQ(field_of_records(db, hamlog_field_place("QSL")), c.qsl) << c.input;
    EXPECT_EQ(field_of_records(db, hamlog_field_place("SEND")), c.send) << c.input;
    EXPECT_EQ(field_of_records(db, hamlog_field_place("RCV")), c.rcv) << c.input;

    // Exported, a confirmation is the service's, not a card's.
    const run_result adi = run_logxfer(dir.path(), {"--adif", "A.DBF"});
    ASSERT_EQ(adi.status, 0) << adi.err;
    for (const adif_fields_read& record : adi_records(adi.out)) {
      EXPECT_EQ(record.at("QSL_RCVD"), "N") << c.input;
      EXPECT_EQ(record.count(c.rcv[0] == "E" ? "EQSL_QSL_RCVD" : "LOTW_QSL_RCVD"), 1u) << c.input;
    }
    ASSERT_EQ(run_logxfer(dir.path(), {"--adx", "A.DBF", "-o", "a.adx"}).status, 0);
    ASSERT_EQ(run_logxfer(dir.path(), {"--append", "a.adx", "B.DBF"}).status, 0);
    EXPECT_EQ(read_file(dir / "B.DBF").substr(hamlog_header_length),
              db.substr(hamlog_header_length))
        << c.input;
  }
}

TEST(AdifMeaning, QslRoutesFollowTheViaFieldsAndVerifiedCardsAreReceived) {
  temp_dir dir;
  write_file(
      dir / "q.adi",
      "<EOH>\n" + adi_record("K1ABA", "1000", "CW", tag("QSL_SENT_VIA", "D")) +
          adi_record("K1ABB", "1001", "CW", tag("QSL_RCVD_VIA", "B") + tag("QSL_RCVD", "V")) +
          adi_record("K1ABC", "1002", "CW", tag("QSL_SENT_VIA", "M") + tag("QSL_RCVD", "N")) +
          adi_record("K1ABD", "1003", "CW"));
  ASSERT_EQ(run_logxfer(dir.path(), {"--append", "q.adi", "A.DBF"}).status, 0);
  const std::string db = read_file(dir / "A.DBF");
  EXPECT_EQ(field_of_records(db, hamlog_field_place("QSL")),
            (std::vector<std::string>{"D", "J", "M", "J"}));
  EXPECT_EQ(field_of_records(db, hamlog_field_place("RCV")),
            (std::vector<std::string>{" ", "*", " ", " "}));
}

}  // namespace
}  // namespace logxfer::testing

namespace logxfer::testing {
namespace {

TEST(AdifMeaning, AContestsExchangeIsTheSecondRemarksPartWhereRmksHasRoom) {
  temp_dir dir;
  const std::string exchange = tag("CONTEST_ID", "CQ-WW-SSB") + tag("RST_SENT", "59") +
                               tag("RST_RCVD", "59") + tag("STX", "014") + tag("SRX", "027");
  write_file(
      dir / "c.adi",
      "<EOH>\n" + adi_record("K1ABA", "1000", "SSB", exchange) +
          adi_record("K1ABB", "1001", "SSB", exchange + tag("COMMENT", "good signal")) +
          adi_record("K1ABC", "1002", "SSB", exchange + tag("COMMENT", std::string(30, 'x'))));
  const run_result r = run_logxfer(dir.path(), {"--append", "c.adi", "A.DBF"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, native("logxfer: 3 contacts appended to A.DBF; changed: 1 contest exchange "
                          "left out of the remarks for their width\n"));
  const std::string tail = "CQ-WW-SSB 59 014 / 59 027";
  const std::string at_end = std::string(hamlog_field_place("RMKS").length - tail.size(), ' ');
  EXPECT_EQ(field_of_records(read_file(dir / "A.DBF"), hamlog_field_place("RMKS")),
            (std::vector<std::string>{
                at_end + tail, "good signal" + at_end.substr(11) + tail,
                std::string(30, 'x') + std::string(hamlog_field_place("RMKS").length - 30, ' ')}));
  // HAMLOG CSV gives the exchange its second remarks column.
  const run_result csv = run_logxfer(dir.path(), {"--csv", "A.DBF"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find(",good signal," + tail + ","), std::string::npos) << csv.out;
}

}  // namespace
}  // namespace logxfer::testing

namespace logxfer::testing {
namespace {

// TQSL's library takes every contact of the exports, whatever mode the database cut: as far as
// it goes without a certificate (call, date, band and a mode it maps to LoTW's).
TEST(AdifMeaning, TqslsLibraryAcceptsEveryContactOfTheDatabasesExport) {
  LOGXFER_REQUIRE_READER(file_exists("/usr/lib/trustedqsl/libtqsllib.so"), "TQSL's library",
                         "trustedqsl");
  temp_dir dir;
  std::string modes = "<EOH>\n";
  int minute = 0;
  for (const char* mode : {"CW",
                           "SSB/USB",
                           "SSB/LSB",
                           "AM",
                           "FM",
                           "RTTY",
                           "FT8",
                           "MFSK/FT4",
                           "MFSK/JS8",
                           "MFSK/Q65",
                           "MFSK/FST4",
                           "JT65",
                           "JT9",
                           "JT4",
                           "MSK144",
                           "PSK/PSK31",
                           "PSK/PSK63",
                           "PSK",
                           "OLIVIA",
                           "HELL",
                           "SSTV",
                           "CONTESTI",
                           "DIGITALVOICE/DSTAR",
                           "DOMINO",
                           "THOR",
                           "MT63",
                           "WSPR",
                           "Q15"}) {
    const std::string m = mode;
    const std::size_t slash = m.find('/');
    const std::string submode =
        slash == std::string::npos ? "" : tag("SUBMODE", m.substr(slash + 1));
    const std::string time = std::to_string(1000 + minute++);
    modes += adi_record("K1ABC", time, m.substr(0, slash), submode);
  }
  write_file(dir / "modes.adi", modes);
  for (const char* fixture : {"lotw_report.adi", "eqsl_inbox.adi", "wavelog.adi"}) {
    write_file(dir / fixture, read_file(inputs + fixture));
  }
  for (const char* input : {"modes.adi", "lotw_report.adi", "eqsl_inbox.adi", "wavelog.adi"}) {
    // A contact in each mode, one a minute: none a duplicate of another.
    ASSERT_EQ(run_logxfer(dir.path(), {"--append", input, "A.DBF", "--dupes", "0"}).status, 0)
        << input;
  }
  ASSERT_EQ(run_logxfer(dir.path(), {"--adif", "A.DBF", "-o", "a.adi"}).status, 0);
  const interop::program_result r = interop::run_program(
      {"/usr/bin/env", "HOME=" + dir.path(), interop::python,
       std::string(LOGXFER_SOURCE_DIR) + "/tests/interop/tqsl_check.py", dir / "a.adi"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "34 accepted\n");
}

}  // namespace
}  // namespace logxfer::testing
