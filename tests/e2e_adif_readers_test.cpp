// SPDX-License-Identifier: MIT
// ADIF files written by the program, read by independent readers: PyQSO's ADIF reader (Debian
// package pyqso, which also validates dates, times, bands and modes) and adif-parser-ts (npm)
// read the ADI; xmllint (libxml2-utils) checks that the ADX is well-formed, and Python's XML
// library reads it. Each must see every contact with the fields it was meant to have.
//
// The logs: the sample, a generated log of 10,000 contacts whose fields the generator states
// independently of the program (its dates by the C++ calendar), and a log of Shift-JIS texts.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "adif_files.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "interop.h"
#include "japanese_texts.h"

namespace logxfer::testing {
namespace {

using fixtures::log_fields;
using fixtures::make_call_field;
using fixtures::make_log_record;
using interop::lines_of;
using interop::python;
using interop::run_program;
using interop::runs;
using interop::unhex;

// Four station logs are built in a temporary directory, each is exported as ADI and as ADX, and
// outside readers then report what they find. SetUp does the building and exporting before each
// test. A test runs a dump script on each export, parse_dump turns its hex-coded lines into field
// maps, and expect_records compares those maps with expected(). The maps are compared for
// equality, so a surplus field fails as surely as a missing or altered one. Contact order matters
// too, since records are matched by index.
const std::string interop_dir = std::string(LOGXFER_SOURCE_DIR) + "/tests/interop/";
const std::string examples = std::string(LOGXFER_SOURCE_DIR) + "/examples/";

// What a reader reports: the header's fields and each record's.
struct adif_view {
  adif_fields_read header;
  std::vector<adif_fields_read> records;
};

// Reads the "header NAME=HEX" and "record NAME=HEX ..." lines of the dump scripts.
adif_view parse_dump(const std::string& text) {
  // A malformed line or field is reported with ADD_FAILURE, which does not stop the parse, so the
  // rest of the dump still gets compared.
  adif_view v;
  const auto fields_of = [](const std::string& rest, adif_fields_read& into) {
    std::size_t at = 0;
    // Cuts the rest of a line at single blanks. The last field has no blank after it, so end
    // becomes the size and at moves one past it, which ends the loop. Values are in hex, so a
    // blank or an equals sign inside a value cannot be taken for a separator.
    while (at < rest.size()) {
      std::size_t end = rest.find(' ', at);
      if (end == std::string::npos) end = rest.size();
      const std::string field = rest.substr(at, end - at);
      const std::size_t eq = field.find('=');
      if (eq == std::string::npos) {
        ADD_FAILURE() << "not NAME=HEX: " << field;
      } else {
        into[field.substr(0, eq)] = unhex(field.substr(eq + 1));
      }
      at = end + 1;
    }
  };
  for (const std::string& line : lines_of(text)) {
    if (line.rfind("header ", 0) == 0) {
      fields_of(line.substr(7), v.header);
    } else if (line == "record") {
      // A bare "record" is a contact without a single field. It still takes its place in the list,
      // otherwise later contacts would be compared with the wrong expected ones.
      v.records.emplace_back();
    } else if (line.rfind("record ", 0) == 0) {
      v.records.emplace_back();
      fields_of(line.substr(7), v.records.back());
    } else {
      ADD_FAILURE() << "unexpected line from a dump script: " << line;
    }
  }
  return v;
}

// The fields PyQSO's reader knows; it leaves out every other.
const std::set<std::string> pyqso_fields = {"CALL",     "QSO_DATE", "TIME_ON",  "BAND",
                                            "MODE",     "RST_SENT", "RST_RCVD", "QSL_SENT",
                                            "QSL_RCVD", "NAME",     "STATE",    "DXCC"};

// Reduces the expected fields to those a reader can report, so that the maps can still be compared
// whole.
adif_fields_read only(const adif_fields_read& fields, const std::set<std::string>& names) {
  adif_fields_read kept;
  for (const auto& [name, value] : fields) {
    if (names.count(name)) kept[name] = value;
  }
  return kept;
}

std::string printable(const adif_fields_read& fields) {
  std::string out;
  for (const auto& [name, value] : fields) out += name + "=" + value + " ";
  return out;
}

// ASSERT_EQ needs a void function and leaves only this helper when it fails; the calling test goes
// on with its next input.
void expect_records(const std::vector<adif_fields_read>& seen,
                    const std::vector<adif_fields_read>& expected, const std::string& what) {
  // The sizes must agree before the loop, which uses one index for both lists.
  ASSERT_EQ(seen.size(), expected.size()) << what;
  std::size_t shown = 0;
  // Stops after five differing contacts, so one systematic error in the log of 10,000 does not
  // flood the output.
  for (std::size_t i = 0; i < expected.size() && shown < 5; ++i) {
    if (seen[i] != expected[i]) {
      ++shown;
      ADD_FAILURE() << what << ", contact " << i + 1 << ":\n  seen     " << printable(seen[i])
                    << "\n  expected " << printable(expected[i]);
    }
  }
}

// The area table of the samples, code to name, from its readable source.
std::map<std::string, std::string> sample_areas() {
  // The map keeps the codes sorted, so the list SetUp makes of it has a fixed order and contact i
  // always gets the same area.
  std::map<std::string, std::string> areas;
  for (const std::string& line : lines_of(read_file(examples + "area_table.txt"))) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t bar = line.find('|');
    areas[line.substr(0, bar)] = line.substr(bar + 1);
  }
  return areas;
}

// Pads with zeros on the left: digits(7, 2) gives "07". The buffer holds at most 15 characters and
// the terminator.
std::string digits(int value, int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", count, value);
  return text;
}

// Goes through the C++ calendar and gives YYYYMMDD, with month and day padded: 7 February 1950
// becomes 19500207.
std::string adif_date(std::chrono::sys_days day) {
  const std::chrono::year_month_day ymd{day};
  return digits(static_cast<int>(ymd.year()), 4) +
         digits(static_cast<int>(static_cast<unsigned>(ymd.month())), 2) +
         digits(static_cast<int>(static_cast<unsigned>(ymd.day())), 2);
}

// One contact twice over: as the fields of the binary record, and as the ADIF fields a reader
// should find after the export.
struct generated_contact {
  log_fields record;
  adif_fields_read expected;
};

// Contact i of the generated log and the ADIF fields it must give: call signs plain, portable,
// long and in small letters; dates over the hundred years 1950-2049, half of them in Japan time;
// every band and mode; area codes of the sample table and one it lacks.
generated_contact generated(int i, const std::vector<std::pair<std::string, std::string>>& areas) {
  using namespace std::chrono;
  // Each choice below depends on i alone, through remainders with different divisors, so a failure
  // can be repeated from its contact number and the properties mix in many combinations.
  generated_contact g;
  log_fields& f = g.record;
  adif_fields_read& e = g.expected;
  // Runs from 1 to 30000, which fits the 16-bit field and avoids 0, the serial number of an empty
  // record that the export passes over.
  f.serial = static_cast<std::int16_t>(i % 30000 + 1);

  // The three letters are i written in base 26, lowest digit first. Contact 27 gets JX7BBA. There
  // are 17,576 such triples, so no two of the 10,000 contacts share one.
  std::string call = "JX" + std::to_string(i % 10) + static_cast<char>('A' + i % 26) +
                     static_cast<char>('A' + i / 26 % 26) + static_cast<char>('A' + i / 676 % 26);
  // This case is tried before the portable one: contact 16 fits both conditions and becomes a
  // seven-character call without a suffix. Contact 2 is JX2CAAZ.
  if (i % 7 == 2) {
    call += 'Z';
    f.call_field = make_call_field(call);
    e["CALL"] = call;
  } else if (i % 5 == 1) {
    // A single digit from 1 to 9, given to make_call_field apart from the call but joined by a
    // slash in the ADIF. Contact 1 must come out as JX1BAA/2.
    const std::string portable = std::to_string(i % 9 + 1);
    f.call_field = make_call_field(call, portable);
    e["CALL"] = call + "/" + portable;
  } else {
    f.call_field = make_call_field(call);
    e["CALL"] = call;
  }
  // Only the record's field is put in small letters. The expected CALL keeps its capitals, so the
  // export has to raise them: jx3daa must be read as JX3DAA.
  if (i % 11 == 3) {
    for (char& c : f.call_field) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }

  // 37 and 36500 have no common factor, so each contact falls on a different day. The largest
  // offset, 36499 days, is 6 December 2049, still inside the hundred years that a two-digit year
  // can tell apart.
  const sys_days day = sys_days{year{1950} / January / 1} + days{i * 37 % 36500};
  const year_month_day ymd{day};
  // Packs the local date as the number yymmdd. Contact 1, 37 days after the start, is 7 February
  // 1950 and gives 500207.
  f.date = static_cast<int>(ymd.year()) % 100 * 10000 +
           static_cast<int>(static_cast<unsigned>(ymd.month())) * 100 +
           static_cast<int>(static_cast<unsigned>(ymd.day()));
  const int minute_of_day = i * 53 % 1440;
  const int hhmm = minute_of_day / 60 * 100 + minute_of_day % 60;
  const bool japan = i % 2 == 0;
  // Adding 10000 marks the time as Japan time. Contact 2 is at minute 106, or 01:46, and is stored
  // as 10146; contact 1 is 00:53 in UTC, stored as 53.
  f.time_word = static_cast<std::int16_t>(japan ? 10000 + hhmm : hhmm);
  // Japan time is nine hours ahead, so the UTC date can be the day before. Contact 2, at 01:46 on
  // 16 March 1950 in Japan, must give 19500315 and 1646.
  const sys_time<minutes> utc = day + minutes{minute_of_day} - hours{japan ? 9 : 0};
  // floor rounds towards the past. Days before 1970 have negative counts, and a cast that
  // truncates towards zero would put their times on the following day.
  const sys_days utc_day = floor<days>(utc);
  const auto utc_minute = static_cast<int>((utc - utc_day).count());
  e["QSO_DATE"] = adif_date(utc_day);
  e["TIME_ON"] = digits(utc_minute / 60, 2) + digits(utc_minute % 60, 2);
  e["APP_LOGXFER_ZONE"] = japan ? "J" : "U";

  // Each band code with its ADIF band and HAMLOG's FREQ text.
  static const char* const bands[][3] = {
      {"2", "160m", "1.9"},     {"4", "80m", "3.5"},      {"8", "80m", "3.8"},
      {"7", "40m", "7"},        {"10", "30m", "10"},      {"14", "20m", "14."},
      {"18", "17m", "18"},      {"21", "15m", "21"},      {"24", "12m", "24"},
      {"28", "10m", "28"},      {"50", "6m", "50"},       {"144", "2m", "144"},
      {"145", "2m", "144"},     {"430", "70cm", "430"},   {"1200", "23cm", "1200"},
      {"1296", "23cm", "1296"}, {"2400", "13cm", "2400"}, {"5600", "6cm", "5600"},
      {"10000", "3cm", "1000"}};
  // There are 19 bands and 12 modes. As these numbers share no factor, any 228 contacts in a row
  // contain each pair of band and mode once.
  const auto& band = bands[i % std::size(bands)];
  f.band_code = static_cast<std::int16_t>(std::stoi(band[0]));
  e["BAND"] = band[1];
  // Several codes share an ADIF band, so BAND alone loses detail: codes 4 and 8 are both 80m, and
  // this field tells 3.5 from 3.8.
  e["APP_LOGXFER_FREQ"] = band[2];
  // Each mode letter with its ADIF mode and HAMLOG's MODE text.
  static const char* const modes[][3] = {
      {"A", "AM", "AM"},    {"C", "CW", "CW"},   {"F", "FM", "FM"},    {"P", "PKT", "PKT"},
      {"R", "RTTY", "RTY"}, {"S", "SSB", "SSB"}, {"a", "AM", "AM"},    {"c", "CW", "CW"},
      {"f", "FM", "FM"},    {"p", "PKT", "PKT"}, {"r", "RTTY", "RTY"}, {"s", "SSB", "SSB"}};
  const auto& mode = modes[i % std::size(modes)];
  // Capital and small letters must give the same mode. The ADIF name and HAMLOG's text can differ,
  // as with RTTY and RTY.
  f.mode_letter = mode[0][0];
  e["MODE"] = mode[1];
  e["APP_LOGXFER_MODE"] = mode[2];

  // The first three characters are the report sent and the rest the one received, without their
  // padding blanks. "57 5" checks a received report of one character.
  static const char* const reports[][3] = {
      {"599579", "599", "579"}, {"59 57 ", "59", "57"}, {"57 5", "57", "5"}};
  const auto& report = reports[i % 3];
  f.reports = report[0];
  e["RST_SENT"] = report[1];
  e["RST_RCVD"] = report[2];

  static const char* const names[] = {"TARO", "HANAKO", "JIRO", "YUKI", "KEN", ""};
  f.name_field = names[i % std::size(names)];
  // Every sixth contact has an empty name and must come out without a NAME field, not with an
  // empty one.
  if (*names[i % std::size(names)] != '\0') e["NAME"] = names[i % std::size(names)];

  const auto& area = areas[static_cast<std::size_t>(i) % areas.size()];
  f.area_code = area.first;
  e["APP_LOGXFER_CODE"] = area.first;
  // The code the table lacks has no name here. Its contact gets no QTH, yet the code itself is
  // still expected in APP_LOGXFER_CODE.
  if (!area.second.empty()) e["QTH"] = area.second;

  f.remarks_head = "QSO " + std::to_string(i);
  f.remarks_tail = i % 4 == 0 ? "73" : "";
  e["COMMENT"] = "QSO " + std::to_string(i) + (i % 4 == 0 ? " 73" : "");
  // With a tail the remarks' layout is not the comment's: HAMLOG's RMKS goes along.
  if (i % 4 == 0) {
    // The remarks as laid out in HAMLOG: the head filled to 12 columns, 28 blanks, then the tail.
    // For contact 4, "QSO 4" has 5 characters, so 35 blanks follow. The subtraction is unsigned
    // and needs a head of at most 12 characters; the longest here has 8.
    e["APP_LOGXFER_RMKS"] =
        f.remarks_head + std::string(12 - f.remarks_head.size() + 28, ' ') + "73";
  }

  f.send_flag = i % 2 == 1 ? '1' : ' ';
  f.rcv_flag = i % 3 == 0 ? '1' : '0';
  // The two flags are not treated alike: a blank send flag gives no QSL_SENT at all, while a
  // receive flag of '0' gives QSL_RCVD with N.
  if (i % 2 == 1) e["QSL_SENT"] = "Y";
  e["QSL_RCVD"] = i % 3 == 0 ? "Y" : "N";
  static const char marks[] = {'J', 'D', ' '};
  f.qsl_mark = marks[i % 3];
  // A blank mark, on every third contact, must leave the field out.
  if (f.qsl_mark != ' ') e["APP_LOGXFER_QSL"] = std::string(1, f.qsl_mark);
  return g;
}

constexpr int generated_contacts = 10000;

class AdifReaders : public ::testing::Test {
 protected:
  // GoogleTest calls this before each test of the fixture. A failed ASSERT here keeps the test
  // body from running, so no reader is started on an incomplete set of files.
  void SetUp() override {
    for (const char* name : {"SAMPLE.ZQ", "ALLJA.TXT"}) {
      write_file(dir / name, read_file(examples + name));
    }
    std::vector<std::pair<std::string, std::string>> areas;
    for (const auto& area : sample_areas()) areas.push_back(area);
    // A code without a name, added at the end because the sample table has no entry for it.
    areas.push_back({"999999", ""});
    std::string log;
    for (int i = 0; i < generated_contacts; ++i) {
      generated_contact g = generated(i, areas);
      log += make_log_record(g.record);
      // Pushed in the same pass as the record, which keeps contact i of the log and entry i of the
      // expected list together.
      expected_generated.push_back(g.expected);
    }
    write_file(dir / "LARGE.ZQ", log);

    log_fields japanese;
    japanese.serial = 1;
    japanese.call_field = make_call_field("JX1JIS");
    japanese.date = 930715;
    // 08:30 in Japan time. On 15 July 1993 that is 23:30 UTC of the day before, the date and time
    // expected() states for the SJIS and JAPAN logs.
    japanese.time_word = 10830;
    japanese.band_code = 7;
    japanese.mode_letter = 'S';
    japanese.reports = "59 57 ";
    japanese.name_field = ja::tokyo.sjis;
    japanese.remarks_head = ja::hyo.sjis + ja::kata.sjis + "QSL";
    japanese.remarks_tail = "73";
    japanese.area_code = "100101";
    // The same contact with ASCII texts, so the SJIS log has one record whose texts the ADI can
    // carry beside one whose texts it cannot.
    log_fields ascii = japanese;
    ascii.serial = 2;
    ascii.name_field = "KENJI";
    ascii.remarks_head = "EYEBALL";
    ascii.area_code = "100102";
    write_file(dir / "SJIS.ZQ", make_log_record(japanese) + make_log_record(ascii));
    write_file(dir / "SJIS.TXT",
               "100101" + ja::tokyo.sjis + ja::shinjuku.sjis + "\r\n100102SHINJUKU WARD\r\n");

    // Stations in Japan and one that is not, with the station's call and locator given.
    std::string japan;
    // Call, portable suffix and area code. The contacts copy the Shift-JIS one for date, band and
    // reports, then replace each Japanese text with ASCII.
    const char* const calls[][3] = {
        {"JA1ABC", "", "100101"}, {"7K3XYZ", "2", "2501"}, {"JD1ABC", "", "1001"}};
    for (std::size_t k = 0; k < std::size(calls); ++k) {
      log_fields f = japanese;
      f.serial = static_cast<std::int16_t>(k + 1);
      f.call_field = make_call_field(calls[k][0], calls[k][1]);
      f.name_field = "KENJI";
      f.remarks_head = "EYEBALL";
      f.remarks_tail = "";
      f.send_flag = '1';
      f.area_code = calls[k][2];
      japan += make_log_record(f);
    }
    write_file(dir / "JAPAN.ZQ", japan);

    for (const auto& [name, log_and_table] : inputs) {
      for (const char* form : {"adi", "adx"}) {
        // Comparing with a std::string compares the text; two const char pointers would compare
        // addresses.
        std::vector<std::string> args = {form == std::string("adi") ? "--adif" : "--adx",
                                         log_and_table.first};
        if (!log_and_table.second.empty()) args.push_back(log_and_table.second);
        // Only this log is exported with the station's own call and locator. The expected fields
        // of the others therefore have no STATION_CALLSIGN, OPERATOR or MY_GRIDSQUARE.
        if (name == "JAPAN") {
          args.insert(args.end(), {"--station-call", "JA1ZZZ", "--my-grid", "PM95uq"});
        }
        const run_result r = run_logxfer(dir.path(), args);
        ASSERT_EQ(r.status, 0) << name << " " << form << ": " << r.err;
        // The program writes the export to standard output, so the test saves it under the name
        // that path() builds.
        write_file(dir / (name + "." + form), r.out);
      }
    }
  }

  std::string path(const std::string& name, const char* form) const {
    return dir / (name + "." + form);
  }

  // Requires an empty error stream as well as status 0, so a mere warning from a reader fails the
  // test. EXPECT is used because ASSERT cannot return from a function with a result. The exported
  // file comes last in argv and names the input in messages.
  adif_view dump(const std::vector<std::string>& argv) const {
    const interop::program_result r = run_program(argv);
    EXPECT_EQ(r.status, 0) << argv.back() << ": " << r.err;
    EXPECT_EQ(r.err, "") << argv.back();
    return parse_dump(r.out);
  }

  // What the program must have written for each input, as fields of the ADI.
  std::vector<adif_fields_read> expected(const std::string& name) const {
    if (name == "LARGE") return expected_generated;
    // The fields come from the example file kept with the sources, not from the export just made.
    if (name == "SAMPLE") return adi_records(read_file(examples + "SAMPLE.adi"));
    if (name == "JAPAN") {
      // STATE is the first two digits of the area code, 10 of 100101. There is no APP_LOGXFER_RMKS
      // because these contacts have no remarks tail.
      adif_fields_read ja1 = {{"CALL", "JA1ABC"},
                              {"QSO_DATE", "19930714"},
                              {"TIME_ON", "2330"},
                              {"BAND", "40m"},
                              {"MODE", "SSB"},
                              {"RST_SENT", "59"},
                              {"RST_RCVD", "57"},
                              {"NAME", "KENJI"},
                              {"QTH", "KUMOGAWA KITA WARD"},
                              {"COMMENT", "EYEBALL"},
                              {"QSL_SENT", "Y"},
                              {"QSL_RCVD", "N"},
                              {"DXCC", "339"},
                              {"STATE", "10"},
                              {"CNTY", "100101"},
                              {"STATION_CALLSIGN", "JA1ZZZ"},
                              {"OPERATOR", "JA1ZZZ"},
                              {"MY_GRIDSQUARE", "PM95uq"},
                              {"APP_LOGXFER_CODE", "100101"},
                              {"APP_LOGXFER_ZONE", "J"},
                              {"APP_LOGXFER_FREQ", "7"},
                              {"APP_LOGXFER_MODE", "SSB"}};
      adif_fields_read seven_k = ja1;
      seven_k["CALL"] = "7K3XYZ/2";
      // The sample table is expected to give no name for code 2501, so this contact has no QTH
      // although its code is kept.
      seven_k.erase("QTH");
      seven_k["STATE"] = "25";
      seven_k["CNTY"] = seven_k["APP_LOGXFER_CODE"] = "2501";
      adif_fields_read jd1 = ja1;
      jd1["CALL"] = "JD1ABC";
      jd1["QTH"] = "KUMOGAWA CITY";
      // A JD1 station counts as outside Japan here: the Japanese entity and the divisions taken
      // from the area code must be absent, while the code remains in the program's own field.
      for (const char* japan_only : {"DXCC", "STATE", "CNTY"}) jd1.erase(japan_only);
      jd1["APP_LOGXFER_CODE"] = "1001";
      return {ja1, seven_k, jd1};
    }
    // The first contact's name, area name and remarks are Japanese. The ADI has to omit them, so
    // NAME, QTH, COMMENT and APP_LOGXFER_RMKS are missing from this list.
    adif_fields_read first = {
        {"CALL", "JX1JIS"},        {"QSO_DATE", "19930714"},  {"TIME_ON", "2330"},
        {"BAND", "40m"},           {"MODE", "SSB"},           {"RST_SENT", "59"},
        {"RST_RCVD", "57"},        {"QSL_RCVD", "N"},         {"APP_LOGXFER_CODE", "100101"},
        {"APP_LOGXFER_ZONE", "J"}, {"APP_LOGXFER_FREQ", "7"}, {"APP_LOGXFER_MODE", "SSB"}};
    adif_fields_read second = first;
    second["NAME"] = "KENJI";
    second["QTH"] = "SHINJUKU WARD";
    second["COMMENT"] = "EYEBALL 73";
    second["APP_LOGXFER_CODE"] = "100102";
    // "EYEBALL" has 7 letters, so 5 blanks fill the 12 columns of the head before the 28 between
    // head and tail.
    second["APP_LOGXFER_RMKS"] = "EYEBALL" + std::string(5 + 28, ' ') + "73";
    return {first, second};
  }

  temp_dir dir;
  std::vector<adif_fields_read> expected_generated;
  // Base name of the exports, then the log and its area table. An empty second name would mean an
  // export without a table.
  const std::map<std::string, std::pair<std::string, std::string>> inputs = {
      {"SAMPLE", {"SAMPLE.ZQ", "ALLJA.TXT"}},
      {"LARGE", {"LARGE.ZQ", "ALLJA.TXT"}},
      {"SJIS", {"SJIS.ZQ", "SJIS.TXT"}},
      {"JAPAN", {"JAPAN.ZQ", "ALLJA.TXT"}}};
};

TEST_F(AdifReaders, PyqsoReadsEveryContactAndFindsItsFieldsValid) {
  LOGXFER_REQUIRE_READER(runs({python, "-c", "import pyqso.adif"}), "PyQSO's ADIF reader", "pyqso");
  for (const auto& input : inputs) {
    const std::string& name = input.first;
    const adif_view seen = dump({python, interop_dir + "pyqso_adi_dump.py", path(name, "adi")});
    std::vector<adif_fields_read> meant;
    // PyQSO drops the fields it does not know, so the expected contacts have to be cut down in the
    // same way before the comparison.
    for (const adif_fields_read& r : expected(name)) meant.push_back(only(r, pyqso_fields));
    expect_records(seen.records, meant, "PyQSO on " + name + ".adi");
  }
}

TEST_F(AdifReaders, AdifParserTsReadsEveryContactAndTheHeader) {
  const std::string module = interop_dir + "node_modules/adif-parser-ts";
  LOGXFER_REQUIRE_READER(runs({"node", "-e", "require(process.argv[1])", module}), "adif-parser-ts",
                         "nodejs, then npm ci in tests/interop");
  for (const auto& input : inputs) {
    const std::string& name = input.first;
    const adif_view seen = dump({"node", interop_dir + "adif_parser_dump.js", path(name, "adi")});
    expect_records(seen.records, expected(name), "adif-parser-ts on " + name + ".adi");
    // at() throws when the field is absent, so a missing header field fails the test instead of
    // being read as empty.
    EXPECT_EQ(seen.header.at("ADIF_VER"), "3.1.4");
    EXPECT_EQ(seen.header.at("PROGRAMID"), "LOGXFER");
    EXPECT_EQ(seen.header.at("PROGRAMVERSION"), LOGXFER_VERSION);
    EXPECT_TRUE(is_adif_timestamp(seen.header.at("CREATED_TIMESTAMP")));
    // With the four fields checked above, this rules out any further header field.
    EXPECT_EQ(seen.header.size(), 4u);
  }
}

TEST_F(AdifReaders, XmllintFindsTheAdxWellFormed) {
  LOGXFER_REQUIRE_READER(runs({"sh", "-c", "command -v xmllint"}), "xmllint", "libxml2-utils");
  for (const auto& input : inputs) {
    const interop::program_result r = run_program({"xmllint", "--noout", path(input.first, "adx")});
    EXPECT_EQ(r.status, 0) << input.first << ": " << r.err;
    // Anything xmllint reports, even with status 0, counts as a failure.
    EXPECT_EQ(r.err, "") << input.first;
  }
}

// The ADX holds what the ADI holds, and the texts the ADI cannot carry in their _INTL fields.
TEST_F(AdifReaders, AnXmlLibraryReadsTheAdiFieldsAndTheInternationalOnes) {
  LOGXFER_REQUIRE_READER(runs({python, "-c", "import xml.etree.ElementTree"}), "Python's xml.etree",
                         "python3");
  for (const auto& input : inputs) {
    const std::string& name = input.first;
    const adif_view seen = dump({python, interop_dir + "adx_dump.py", path(name, "adx")});
    std::vector<adif_fields_read> meant = expected(name);
    // Starts from the ADI's fields and adds what only the ADX carries. Only contact 0 changes; the
    // ASCII contact must have no _INTL field.
    if (name == "SJIS") {
      meant[0]["NAME_INTL"] = "\xe6\x9d\xb1\xe4\xba\xac";
      meant[0]["QTH_INTL"] = "\xe6\x9d\xb1\xe4\xba\xac\xe6\x96\xb0\xe5\xae\xbf";
      meant[0]["COMMENT_INTL"] = "\xe8\xa1\xa8\xef\xbd\xb6\xef\xbe\x80QSL 73";
      // The blanks are counted in Shift-JIS bytes, not in characters: the head takes 7 of its 12
      // bytes, two for the first character, two for the katakana and three for QSL, so 5 blanks
      // remain.
      meant[0]["APP_LOGXFER_RMKS"] =
          "\xe8\xa1\xa8\xef\xbd\xb6\xef\xbe\x80QSL" + std::string(5 + 28, ' ') + "73";
    }
    expect_records(seen.records, meant, "xml.etree on " + name + ".adx");
    EXPECT_EQ(seen.header.at("ADIF_VER"), "3.1.4");
    EXPECT_EQ(seen.header.at("PROGRAMID"), "LOGXFER");
    EXPECT_EQ(seen.header.at("PROGRAMVERSION"), LOGXFER_VERSION);
    EXPECT_TRUE(is_adif_timestamp(seen.header.at("CREATED_TIMESTAMP")));
  }
}

}  // namespace
}  // namespace logxfer::testing
