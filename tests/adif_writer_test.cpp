// SPDX-License-Identifier: MIT
#include "adif/adif_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "adif/adif_record_text.h"
#include "adif/adif_summary.h"
#include "japanese_texts.h"

namespace logxfer {
namespace {

namespace ja = testing::ja;

// Sets values and international marks by field name and leaves the omissions empty. A mark is
// independent of the value: a Shift-JIS text not named in the second list would go to the writer
// unmarked. The names have to be in the field table, as their index is used unchecked.
adif_contact contact_with(std::initializer_list<std::pair<const char*, std::string>> values,
                          std::initializer_list<const char*> international = {}) {
  adif_contact c;
  for (const auto& [name, value] : values) c.values[adif_field_index(name)] = value;
  for (const char* name : international) c.international[adif_field_index(name)] = true;
  return c;
}

// Runs the writer in the order a file needs: header, records, end. The version and the timestamp
// are fixed, so the whole output can be compared as one string. The count of bytes that are not
// Shift-JIS is read last, after all text has been converted.
std::string written(adif_form form, const adif_contact& c, std::size_t* not_text = nullptr) {
  adif_writer w(form, "3.26.1", "20261220 101500");
  std::string out;
  w.header(out);
  w.record(out, c);
  w.end(out);
  if (not_text != nullptr) *not_text = w.bytes_not_shift_jis();
  return out;
}

TEST(AdifWriter, AdiIsTheHeaderThenOneLineOfTaggedFieldsPerRecord) {
  const adif_contact c = contact_with({{"CALL", "JX1ABC/3"},
                                       {"QSO_DATE", "19921021"},
                                       {"BAND", "40m"},
                                       {"NAME", ja::tokyo.sjis},
                                       {"COMMENT", "A<B> & C"},
                                       {"QSL_SENT", "Y"},
                                       {"APP_LOGXFER_QSL", "J"}},
                                      {"NAME"});
  // Each tag gives the length of its value, so "A<B> & C" is written as it stands with an 8 and
  // needs no escape: a reader takes eight characters and does not look for the next bracket. NAME
  // is marked international and is left out, as ADI has no place for it. The end of the file adds
  // nothing after the last <EOR>.
  EXPECT_EQ(written(adif_form::adi, c),
            "logxfer 3.26.1 ADIF export of a station log\n"
            "<ADIF_VER:5>3.1.4\n"
            "<PROGRAMID:7>LOGXFER\n"
            "<PROGRAMVERSION:6>3.26.1\n"
            "<CREATED_TIMESTAMP:15>20261220 101500\n"
            "<EOH>\n"
            "<CALL:8>JX1ABC/3 <QSO_DATE:8>19921021 <BAND:3>40m <COMMENT:8>A<B> & C <QSL_SENT:1>Y "
            "<APP_LOGXFER_QSL:1>J <EOR>\n");
}

// A marked NAME moves to the NAME_INTL element and is converted from Shift-JIS to UTF-8. The byte
// 0x01 may not appear in XML 1.0, so it becomes U+FFFD, the bytes EF BF BD. An application field
// is an APP element with the program and the rest of the name as attributes, because the full name
// is not an element of its own.
TEST(AdifWriter, AdxIsWellFormedXmlWithEscapesInternationalAndApplicationFields) {
  std::size_t not_text = 0;
  const adif_contact c = contact_with({{"CALL", "JX1ABC"},
                                       {"NAME", ja::tokyo.sjis + "\x01"},
                                       {"QTH", "KUMOGAWA CITY"},
                                       {"COMMENT", "A<B> & C"},
                                       {"APP_LOGXFER_QSL", "&"},
                                       {"APP_LOGXFER_CODE", "1001"}},
                                      {"NAME"});
  EXPECT_EQ(written(adif_form::adx, c, &not_text),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<ADX>\n"
            "  <HEADER>\n"
            "    <ADIF_VER>3.1.4</ADIF_VER>\n"
            "    <PROGRAMID>LOGXFER</PROGRAMID>\n"
            "    <PROGRAMVERSION>3.26.1</PROGRAMVERSION>\n"
            "    <CREATED_TIMESTAMP>20261220 101500</CREATED_TIMESTAMP>\n"
            "  </HEADER>\n"
            "  <RECORDS>\n"
            "    <RECORD>\n"
            "      <CALL>JX1ABC</CALL>\n"
            "      <NAME_INTL>" +
                ja::tokyo.utf8 +
                "\xef\xbf\xbd</NAME_INTL>\n"
                "      <QTH>KUMOGAWA CITY</QTH>\n"
                "      <COMMENT>A&lt;B&gt; &amp; C</COMMENT>\n"
                "      <APP PROGRAMID=\"LOGXFER\" FIELDNAME=\"QSL\" TYPE=\"S\">&amp;</APP>\n"
                "      <APP PROGRAMID=\"LOGXFER\" FIELDNAME=\"CODE\" TYPE=\"S\">1001</APP>\n"
                "    </RECORD>\n"
                "  </RECORDS>\n"
                "</ADX>\n");
  // The one byte counted is the 0x01; the Japanese text before it converts without loss.
  EXPECT_EQ(not_text, 1u);
}

// The fields of an ADIF record come out of the ADX writer as the record's own text gives each one:
// plain ASCII taken as it stands, and every byte that needs a reference, a replacement or
// another element on the general way.
TEST(AdifWriter, AdxSourceFieldsAreWrittenAsTheRecordTextWritesThem) {
  // Names come more than once and in no table order, so the test also holds the writer to the
  // order of the source and to keeping repeated fields apart. Type 0 means that the source gave no
  // type.
  const struct {
    const char* name;
    std::string value;
    char type;
  } fields[] = {
      {"CALL", "JX1ABC", 0},
      {"STATION_CALLSIGN", "JX1XYZ/P", 0},
      {"FREQ", "14.074123", 'N'},
      {"COMMENT", "tab\there\nand line", 0},
      {"COMMENT", "A&B", 0},
      {"NOTES", "<x>", 0},
      {"QTH", "say \"hi\"", 0},
      {"QTH", "line\r\nend", 0},
      {"NOTES", "bell\x07", 0},
      {"NOTES", "del\x7f", 0},
      {"CONTEST_ID", "caf\xc3\xa9", 0},
      {"APP_WSJTX_SNR", "-12", 0},
      {"APP_X", "1", 0},
      {"MY-FIELD", "1", 0},
      {"XMLTHING", "1", 0},
      {"USERDEF", "1", 0},
      {"EMPTY", "", 0},
      {"MY_GRIDSQUARE", "PM95vq", 0},
      {"TIME_ON", "000122", 0},
      {"APP_LOGXFER_QSL", "J", 0},
      {"GRIDSQUARE", "", 0},
  };
  adif_source source;
  source.from_adif = true;
  std::string expected = "    <RECORD>\n";
  for (const auto& f : fields) {
    // The same name, value and type go to the source and, through append_adx_field, to the
    // expected text, so both sides see the fields in one order.
    source.add(f.name, f.value, f.type);
    expected += "      ";
    append_adx_field(expected, f.name, f.value, f.type);
    expected += '\n';
  }
  expected += "    </RECORD>\n";
  adif_values values;
  values.source = &source;
  // One flag for each source field, all false, so that no field is passed over. The list has to be
  // sized after the last add.
  values.source_skipped.assign(source.size(), false);
  adif_writer w(adif_form::adx, "3.26.1", "20261220 101500");
  EXPECT_EQ(w.record(values), expected);
  // The comparison above would also hold if both ways made the same mistake, so two results are
  // checked as literal text. A carriage return has to be written as a reference, since an XML
  // parser turns a plain CR LF into a single LF; the line feed may stay as it is.
  EXPECT_NE(expected.find("<QTH>say &quot;hi&quot;</QTH>"), std::string::npos);
  EXPECT_NE(expected.find("<QTH>line&#13;\nend</QTH>"), std::string::npos);
}

// The export writes a record field of adif_fields under tags made beforehand, taking its name
// for an element's name unless it is one of this program's own application fields.
TEST(AdifWriter, EveryFieldNameButTheApplicationFieldsIsAnAdxElementName) {
  for (const adif_field& f : adif_fields) {
    // Checks both directions: an ordinary field has to be usable as an element name, and an
    // application field must not be taken for one.
    EXPECT_EQ(is_adx_element_name(f.name), f.app_field.empty()) << f.name;
    if (!f.intl_name.empty()) {
      EXPECT_TRUE(is_adx_element_name(f.intl_name)) << f.intl_name;
    }
  }
}

// No header is written first, so the output is the record alone. A contact without values still
// gives a complete record in both forms, which keeps the number of records equal to the number of
// contacts.
TEST(AdifWriter, AnEmptyContactIsAnEmptyRecord) {
  const adif_contact none;
  std::string adi, adx;
  adif_writer(adif_form::adi, "3.26.1", "20261220 101500").record(adi, none);
  adif_writer(adif_form::adx, "3.26.1", "20261220 101500").record(adx, none);
  EXPECT_EQ(adi, "<EOR>\n");
  EXPECT_EQ(adx, "    <RECORD>\n    </RECORD>\n");
}

// The tally counts contacts and not fields. A contact with two causes appears under both, and one
// with both NAME and QTH international is still one contact kept only in ADX. The ADI summary
// names those contacts, because their texts are lost there; the ADX summary gives the bytes that
// were not Shift-JIS instead.
TEST(AdifSummary, NamesTheCausesContactsHadAndTheBytesOfAnAdx) {
  adif_contact fine;
  adif_contact lost_date_and_band = contact_with({});
  lost_date_and_band.omitted.set(static_cast<std::size_t>(adif_omission::date_time));
  lost_date_and_band.omitted.set(static_cast<std::size_t>(adif_omission::band));
  adif_contact lost_date_japanese =
      contact_with({{"NAME", ja::tokyo.sjis}, {"QTH", ja::tokyo.sjis}}, {"NAME", "QTH"});
  lost_date_japanese.omitted.set(static_cast<std::size_t>(adif_omission::date_time));
  adif_contact lost_everything;
  // Sets every cause at once, which shows the order in which the summary lists them: call, date
  // and time, band, mode, reports.
  lost_everything.omitted.set();

  adif_tally none;
  EXPECT_EQ(adif_summary(none, adif_form::adi), "0 contacts written; fields left out: none");
  adif_tally one;
  one.count(fine);
  EXPECT_EQ(adif_summary(one, adif_form::adx),
            "1 contact written; fields left out: none; 0 bytes not Shift-JIS");

  adif_tally some;
  // The same contact without omissions is counted twice, so the total is 4 while the date cause
  // stands at 2 and the band cause at 1.
  for (const adif_contact* c : {&fine, &lost_date_and_band, &lost_date_japanese, &fine}) {
    some.count(*c);
  }
  // Set by hand, as the writer and not the contact knows this number. The value 1 also checks the
  // singular "byte", and the ADI summary has to leave it out.
  some.bytes_not_shift_jis = 1;
  EXPECT_EQ(adif_summary(some, adif_form::adi),
            "4 contacts written; fields left out: 2 no valid date/time, 1 unknown band, "
            "1 kept only in ADX");
  EXPECT_EQ(adif_summary(some, adif_form::adx),
            "4 contacts written; fields left out: 2 no valid date/time, 1 unknown band; "
            "1 byte not Shift-JIS");

  adif_tally all;
  all.count(lost_everything);
  all.bytes_not_shift_jis = 7;
  EXPECT_EQ(adif_summary(all, adif_form::adx),
            "1 contact written; fields left out: 1 no valid call, 1 no valid date/time, "
            "1 unknown band, 1 unknown mode, 1 reports not printable; 7 bytes not Shift-JIS");
}

}  // namespace
}  // namespace logxfer
