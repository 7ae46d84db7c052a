// SPDX-License-Identifier: MIT
#include "adif/adx_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif/adif_record_text.h"
#include "console/console.h"

namespace logxfer {
namespace {

// Runs the ADX reader over bytes held in memory and checks the records or the error that come out.
// A record or header is flattened to one line of text, its number first and then its fields in
// order, so that a whole file compares as a list of strings. One helper wraps record markup into a
// complete document and another reads a document to its end. The tests compare those lists, match
// exact error texts, check the limits on a record directly, and send records through the writer
// and back.
std::string text_of(const adif_record& r) {
  std::string line = std::to_string(r.number);
  for (std::size_t i = 0; i < r.size(); ++i) {
    line.append(" ").append(r.name(i));
    // A type of 0 means the field has none, so CALL gives "CALL=K1A" while a typed field gives
    // "APP_LOGXFER_CODE:S=100101".
    if (r.type(i) != 0) line.append(":").append(1, r.type(i));
    line.append("=").append(r.value(i));
  }
  if (r.dropped > 0) line += " +" + std::to_string(r.dropped) + " dropped";
  return line;
}

// One record object serves all calls of next, so a field left over from the record before would
// show up in the next line. A plain_error passes through to the caller, and the lines gathered so
// far are lost.
std::vector<std::string> read_all(std::string_view bytes, std::size_t piece = 1 << 16) {
  memory_source in(bytes, piece);
  adx_reader reader(in, "in.adx");
  std::vector<std::string> records;
  adif_record r;
  while (reader.next(r)) records.push_back(text_of(r));
  // The header is asked for after the records are read, then put first, so entry 0 is the header
  // even when it is empty ("0") and the list is never empty.
  records.insert(records.begin(), text_of(reader.header()));
  return records;
}

std::string adx(std::string_view records, std::string_view header = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ADX>\n<HEADER>" + std::string(header) +
         "</HEADER>\n<RECORDS>\n" + std::string(records) + "</RECORDS>\n</ADX>\n";
}

using lines = std::vector<std::string>;

TEST(AdxReader, ReadsRecordsWithIntlAppAndUserdefFields) {
  const struct {
    const char* what;
    std::string bytes;
    lines expected;
  } cases[] = {
      {"plain fields and a header",
       adx("<RECORD><CALL>JA1ABC</CALL><QSO_DATE>20240101</QSO_DATE></RECORD>\n"
           "<RECORD>\n  <CALL>W1AW</CALL>\n</RECORD>\n",
           "<ADIF_VER>3.1.4</ADIF_VER><PROGRAMID>x</PROGRAMID>"),
       {"0 ADIF_VER=3.1.4 PROGRAMID=x", "1 CALL=JA1ABC QSO_DATE=20240101", "2 CALL=W1AW"}},
      {"Japanese text in _INTL fields, escapes and a character reference",
       adx("<RECORD><NAME_INTL>\xe5\xb1\xb1\xe7\x94\xb0</NAME_INTL>"
           "<QTH_INTL>A &amp; B &lt;&#13;&gt;</QTH_INTL></RECORD>"),
       {"0", "1 NAME_INTL=\xe5\xb1\xb1\xe7\x94\xb0 QTH_INTL=A & B <\r>"}},
      {"APP elements with their type, USERDEF by its FIELDNAME, names in capitals",
       adx("<RECORD><APP PROGRAMID=\"LOGXFER\" FIELDNAME=\"CODE\" TYPE=\"S\">100101</APP>"
           "<USERDEF FIELDNAME=\"sweaters\">2</USERDEF><call>k1a</call></RECORD>"),
       {"0", "1 APP_LOGXFER_CODE:S=100101 SWEATERS=2 CALL=k1a"}},
      {"an APP element without its names and a nested element give no field",
       adx("<RECORD><APP FIELDNAME=\"X\">1</APP><CALL>AB<B>x</B>C</CALL></RECORD>"),
       {"0", "1 CALL=ABC"}},
      {"a file in UTF-16 with its byte order mark",
       std::string("\xff\xfe<\0A\0D\0X\0>\0<\0R\0E\0C\0O\0R\0D\0>\0<\0C\0A\0L\0L\0>\0"
                   "A\0B\0<\0/\0C\0A\0L\0L\0>\0<\0/\0R\0E\0C\0O\0R\0D\0>\0<\0/\0A\0D\0X\0>\0",
                   88),
       {"0", "1 CALL=AB"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_all(c.bytes), c.expected) << c.what;
    // With pieces of one byte, tags, references, UTF-8 characters and UTF-16 units are split
    // between reads, and the result must stay the same.
    EXPECT_EQ(read_all(c.bytes, 1), c.expected) << c.what << ", one byte a read";
  }
}

TEST(AdxReader, MalformedXmlAndEntitiesArePlainErrorsNamingRecordAndLine) {
  const struct {
    std::string bytes;
    std::string error;
  } cases[] = {
      {adx("<RECORD><CALL>AB</CALL></RECORD>\n<RECORD><CALL>CD</RECORD>"),
       "in.adx: record 2, line 6: mismatched tag"},
      {"<ADX><RECORDS><RECORD><CALL>AB</CALL>", "in.adx: record 1, line 1: no element found"},
      {"<?xml version=\"1.0\"?>\n<!DOCTYPE ADX [<!ENTITY a \"aaaaaaaaaa\">]>\n<ADX>&a;</ADX>",
       "in.adx: line 2: the file declares entities, which are not read"},
      {"not xml", "in.adx: line 1: syntax error"},
  };
  for (const auto& c : cases) {
    try {
      read_all(c.bytes);
      // Reached only when reading ended without an exception; it records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << "no error for " << c.bytes;
    } catch (const plain_error& e) {
      EXPECT_EQ(e.text, c.error);
    }
  }
}

TEST(AdxReader, ExcessIsLeftOutAndAnEndlessTagRefused) {
  std::string records = "<RECORD>";
  for (int i = 0; i < 1000; ++i)
    records += "<F" + std::to_string(i) + ">x</F" + std::to_string(i) + ">";
  // The 1001st field, one byte over the value limit.
  records += "<COMMENT>" + std::string(adif_limits::value_bytes + 1, 'x') + "</COMMENT></RECORD>";
  const std::string file = adx(records);
  memory_source in(file);
  adx_reader reader(in, "in.adx");
  adif_record r;
  ASSERT_TRUE(reader.next(r));
  EXPECT_EQ(r.size(), adif_limits::fields);
  // Of 1001 fields given, those not kept must all be counted.
  EXPECT_EQ(r.dropped, 1000 - adif_limits::fields + 1);

  // The quote is never closed, and 3 MiB of input takes the tag well past the 1 MiB limit before
  // the input ends.
  const std::string endless = "<ADX a=\"" + std::string(3 << 20, 'x');
  try {
    read_all(endless);
    ADD_FAILURE() << "no error";
  } catch (const plain_error& e) {
    EXPECT_EQ(e.text, "in.adx: line 1: a tag longer than 1 MiB");
  }
}

TEST(AdxReader, WhatItReadsItWritesAgainUnchanged) {
  const std::string file =
      adx("<RECORD><CALL>JA1ABC</CALL><NAME_INTL>\xe5\xb1\xb1 &amp;&#13;\n</NAME_INTL>"
          "<APP PROGRAMID=\"LOGXFER\" FIELDNAME=\"ZONE\" TYPE=\"S\">J</APP>"
          // A program whose name begins or ends with an underscore keeps it, and its type.
          "<APP PROGRAMID=\"_OGXFER\" FIELDNAME=\"CODE\" TYPE=\"S\">100101</APP>"
          "<APP PROGRAMID=\"_\" FIELDNAME=\"C\" TYPE=\"N\">1</APP>"
          "<APP PROGRAMID=\"A_\" FIELDNAME=\"_B\" TYPE=\"S\">2</APP>"
          // Tabs and line ends in a name, which an attribute keeps only as references.
          "<USERDEF FIELDNAME=\"&#9;\"></USERDEF><USERDEF FIELDNAME=\"A&#10;B\">3</USERDEF>"
          "<APP PROGRAMID=\"X&#9;\" FIELDNAME=\"Y&#10;\">4</APP>"
          "<USERDEF FIELDNAME=\"MY.FIELD\">1</USERDEF><USERDEF FIELDNAME=\"APP\">2</USERDEF>"
          "</RECORD>");
  memory_source in(file);
  adx_reader reader(in, "in.adx");
  std::string again(adx_file_start);
  std::vector<std::string> first;
  adif_record r;
  while (reader.next(r)) {
    first.push_back(text_of(r));
    // Stops at a refused record, since comparing the lists after it would mean nothing.
    ASSERT_TRUE(append_adx_record(again, r));
  }
  // Without the closing text the second read would end in an error, not in records.
  again += adx_file_end;
  const lines second = read_all(again);
  // Skips the header line that read_all puts first, as the first list holds records only.
  EXPECT_EQ(lines(second.begin() + 1, second.end()), first);
}

}  // namespace
}  // namespace logxfer
