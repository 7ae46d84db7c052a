// SPDX-License-Identifier: MIT
#include "adif/adi_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adif/adif_record_text.h"
#include "console/console.h"

namespace logxfer {
namespace {

// A record as one line: "N NAME=value NAME:T=value", "(cut)" when the file ended inside it,
// "+k dropped" for fields left out.
std::string text_of(const adif_record& r) {
  // A header passed in here prints as "0", its own number, so a file without any fields in its
  // header gives just that.
  std::string line = std::to_string(r.number);
  for (std::size_t i = 0; i < r.size(); ++i) {
    line.append(" ").append(r.name(i));
    // A type of 0 means the tag had no type indicator: <FREQ:5:N> prints as FREQ:N=7.074, <CALL:6>
    // as CALL=JA1ABC.
    if (r.type(i) != 0) line.append(":").append(1, r.type(i));
    line.append("=").append(r.value(i));
  }
  if (r.dropped > 0) line += " +" + std::to_string(r.dropped) + " dropped";
  if (!r.complete) line += " (cut)";
  return line;
}

// Every record of the bytes, read in pieces of the given size, and the header as record 0.
std::vector<std::string> read_all(std::string_view bytes, std::size_t piece = 1 << 16) {
  memory_source in(bytes, piece);
  adi_reader reader(in, "in.adi");
  std::vector<std::string> records;
  adif_record r;
  while (reader.next(r)) records.push_back(text_of(r));
  // The header is fetched after the loop and put in front, so element 0 is the header and element
  // k is record k. A file without records still gives one line.
  records.insert(records.begin(), text_of(reader.header()));
  return records;
}

using lines = std::vector<std::string>;

// Each case is read in three ways against one expected list, so the result must not depend on
// where the reads divide the bytes.
TEST(AdiReader, ReadsTheFormsThatRealFilesTake) {
  const struct {
    const char* what;
    // A std::string and not a char pointer, so that the case with NUL bytes can give its length.
    // Its 22 bytes are <EOH> 5, NUL 1, <CALL:3> 8, the value 3 and <EOR> 5; without the count the
    // text would end at the first NUL.
    std::string bytes;
    lines expected;  // the header first
  } cases[] = {
      {"no header: the file starts with a field",
       "<CALL:6>JA1ABC<QSO_DATE:8>20240101<EOR>\n<CALL:4>W1AW<EOR>\n",
       {"0", "1 CALL=JA1ABC QSO_DATE=20240101", "2 CALL=W1AW"}},
      {"a header of free text and fields, WSJT-X's lower-case markers",
       "ADIF Export\n<adif_ver:5>3.1.1\n<programid:6>WSJT-X\n<eoh>\n"
       "<call:5>JA1XY <gridsquare:4>PM95 <mode:3>FT8 <eor>\n",
       {"0 ADIF_VER=3.1.1 PROGRAMID=WSJT-X", "1 CALL=JA1XY GRIDSQUARE=PM95 MODE=FT8"}},
      {"a header that starts with a tag",
       "<ADIF_VER:5>3.1.4 <EOH> <CALL:3>K1A <EOR>",
       {"0 ADIF_VER=3.1.4", "1 CALL=K1A"}},
      {"type indicators, kept; anything between fields passed over",
       "<EOH>junk <FREQ:5:N>7.074 text<QSO_DATE:8:D>20240101 < not a tag > <EOR>",
       {"0", "1 FREQ:N=7.074 QSO_DATE:D=20240101"}},
      {"lengths in bytes: UTF-8 of three bytes a character, and a value holding a tag",
       "<EOH><NAME_INTL:6>\xe5\xb1\xb1\xe7\x94\xb0<COMMENT:9><EOR> x y<EOR>",
       {"0", "1 NAME_INTL=\xe5\xb1\xb1\xe7\x94\xb0 COMMENT=<EOR> x y"}},
      {"CR LF line ends, <Eor> in mixed case, a length of 0",
       "<EOH>\r\n<CALL:6>JA1ABC\r\n<NAME:0>\r\n<Eor>\r\n",
       {"0", "1 CALL=JA1ABC NAME="}},
      {"a '<' in the header text and tags that are no tags",
       "made by <my logger> 1.0\n<EOH><CALL:x>A<:3>abc<CALL:2>AB<EOR>",
       {"0", "1 CALL=AB"}},
      {"a tag begun inside a broken one is read again",
       "<EOH><CALL<CALL:2>AB<MODE:2<MODE:2>CW<EOR>",
       {"0", "1 CALL=AB MODE=CW"}},
      {"NUL bytes between fields and inside values",
       std::string("<EOH>\0<CALL:3>A\0B<EOR>", 22),
       {"0", std::string("1 CALL=A\0B", 10)}},
      {"fields after the last <EOR> are a cut record; a tag cut at the end is none",
       "<EOH><CALL:2>AB<EOR><CALL:2>CD<MODE",
       {"0", "1 CALL=AB", "2 CALL=CD (cut)"}},
      {"an empty file", "", {"0"}},
      {"a second <EOH> is passed over",
       "<EOH><CALL:2>AB<EOR><EOH><CALL:2>CD<EOR>",
       {"0", "1 CALL=AB", "2 CALL=CD"}},
      {"a name of 128 bytes is one, in any case; one of 129 is text",
       "<EOH><" + std::string(128, 'n') + ":1>x<" + std::string(129, 'N') + ":1>y<EOR>",
       {"0", "1 " + std::string(128, 'N') + "=x"}},
      {"a name's bytes above ASCII kept as they are, its small letters in capitals",
       "<EOH><app_\xe1\xfa_a\xc1{z:1>x<app_\xe1\xfa_a\xc1z:1>y<EOR>",
       {"0", "1 APP_\xe1\xfa_A\xc1Z=y"}},
      {"a name with a byte ADIF reserves or a blank at an end is text",
       std::string("<EOH><A,B:1>x<A{:1>x<}A:1>x<A\tB:1>x< A:1>x<A :1>x<A B:1>y<EOR>"),
       {"0", "1 A B=y"}},
      {"18 digits of length are one, 19 are text",
       "<EOH><CALL:000000000000000002>AB<MODE:0000000000000000002>CW<EOR>",
       {"0", "1 CALL=AB"}},
  };
  for (const auto& c : cases) {
    // These texts are all shorter than the default piece of 65536 bytes, so no tag is divided by
    // the piece size here.
    EXPECT_EQ(read_all(c.bytes), c.expected) << c.what;
    // The same, one byte per read: every boundary between two reads is met.
    EXPECT_EQ(read_all(c.bytes, 1), c.expected) << c.what << ", one byte a read";
    // And with a long tail of blanks, so that every tag lies whole in the buffer.
    EXPECT_EQ(read_all(c.bytes + std::string(400, ' ')), c.expected) << c.what << ", a tail";
  }
}

// A name of every length up to the longest, read in capitals, and the same name with a reserved
// byte, a blank or a '<' at each of its places: its end and that byte fall at every place of a
// block of bytes the name is scanned in.
TEST(AdiReader, NamesOfEveryLengthAndEveryPlaceOfAStrayByte) {
  for (std::size_t n = 1; n <= adif_limits::name_bytes; ++n) {
    std::string name;
    for (std::size_t i = 0; i < n; ++i) name += "aZ_9y"[i % 5];
    std::string upper = name;
    for (char& c : upper) c = ascii_upper(c);
    const std::string tail(200, ' ');
    ASSERT_EQ(read_all("<EOH><" + name + ":1>x<EOR>" + tail), (lines{"0", "1 " + upper + "=x"}))
        << n;
    for (std::size_t k = 0; k < n; ++k) {
      for (const char stray : {',', '\x01', '}'}) {
        std::string bad = name;
        bad[k] = stray;
        ASSERT_EQ(read_all("<EOH><" + bad + ":1>x<CALL:1>y<EOR>" + tail), (lines{"0", "1 CALL=y"}))
            << n << " " << k << " " << int{stray};
      }
      // A '<' in the name starts a tag again: what follows it is the name.
      std::string cut = name;
      cut[k] = '<';
      std::string rest = upper.substr(k + 1);
      ASSERT_EQ(read_all("<EOH><" + cut + ":1>x<EOR>" + tail),
                (lines{"0", rest.empty() ? "1" : "1 " + rest + "=x"}))
          << n << " " << k;
    }
  }
}

// A length is checked against what the file still holds: CALL:20 has only the 7 bytes CD<EOR>
// behind it. The error names the place of the field. Text at the start makes PROGRAMID a header
// field, while a file that starts with a field and has no <EOH> is already in record 1.
TEST(AdiReader, LengthPastTheEndOfTheFileIsAPlainErrorNamingTheRecord) {
  const struct {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"<EOH><CALL:2>AB<EOR><CALL:20>CD<EOR>",
       "in.adi: record 2: the length of CALL runs past the end of the file"},
      {"header text <PROGRAMID:99>x",
       "in.adi: the header: the length of PROGRAMID runs past the "
       "end of the file"},
      {"<CALL:999999999999>A",
       "in.adi: record 1: the length of CALL runs past the end of the file"},
  };
  for (const auto& c : cases) {
    try {
      read_all(c.bytes);
      // Reached only when read_all returns without throwing. An exception of another type passes
      // the catch below and fails the test too.
      ADD_FAILURE() << "no error for " << c.bytes;
    } catch (const plain_error& e) {
      EXPECT_EQ(e.text, c.error);
    }
  }
}

TEST(AdiReader, HostileRecordsAreReadInBoundedMemoryAndTheirExcessLeftOut) {
  // 100,000 fields in one record: the first ones kept, the rest left out and counted.
  std::string many = "<EOH>";
  // The fields are F0 to F99999, each with the one-byte value x, so the number of fields is the
  // only limit this record meets.
  for (int i = 0; i < 100000; ++i) many += "<F" + std::to_string(i) + ":1>x";
  many += "<EOR><CALL:2>AB<EOR>";
  memory_source in(many);
  adi_reader reader(in, "in.adi");
  adif_record r;
  ASSERT_TRUE(reader.next(r));
  EXPECT_EQ(r.size(), adif_limits::fields);
  EXPECT_EQ(r.dropped, 100000 - adif_limits::fields);
  // The same adif_record is used again, so this also shows that next clears the fields and the
  // dropped count: a count left over would add "+k dropped" to the line below.
  ASSERT_TRUE(reader.next(r));
  EXPECT_EQ(text_of(r), "2 CALL=AB");

  // A value longer than a value may be is passed over, not stored; the next field is read.
  std::string long_value = "<COMMENT:" + std::to_string(adif_limits::value_bytes + 1) + ">" +
                           std::string(adif_limits::value_bytes + 1, 'x') + "<CALL:2>AB<EOR>";
  // One byte over the limit is enough to drop the value. Its length still has to be followed to
  // the end, or CALL would not be found behind it.
  EXPECT_EQ(read_all(long_value), (lines{"0", "1 CALL=AB +1 dropped"}));
}

// What is compared is the records as read, not the bytes: the reader gives names in capitals, so
// <call:2> need not come back in small letters. The COMMENT whose value is <EOR> shows that the
// writer's lengths keep such a value whole.
TEST(AdiReader, WhatItReadsItWritesAgainUnchanged) {
  const std::string file =
      "<ADIF_VER:5>3.1.4<EOH><CALL:6>JA1ABC<FREQ:5:N>7.074<NAME_INTL:6>\xe5\xb1\xb1\xe7\x94\xb0"
      "<APP_LOGXFER_CODE:6>100101<EOR><call:2>ab<COMMENT:5><EOR><EOR>";
  memory_source in(file);
  adi_reader reader(in, "in.adi");
  std::string again;
  std::vector<std::string> first;
  adif_record r;
  while (reader.next(r)) {
    first.push_back(text_of(r));
    append_adi_record(again, r);
  }
  const lines second = read_all(again);
  // The first line of second is the header, which first does not hold. Each line starts with its
  // record number, so a lost or moved record shows as well.
  EXPECT_EQ(lines(second.begin() + 1, second.end()), first);
}

}  // namespace
}  // namespace logxfer

namespace logxfer {
namespace {

// Wavelog and PyQSO count a length in characters. The bytes counted are kept where they end on
// a character and reach the next tag through blanks; else the characters counted, where they
// do, with the field counted.
TEST(AdiReader, LengthsCountedInCharactersAreReadByCharacters) {
  const struct {
    const char* what;
    std::string bytes;
    const char* name;
    std::size_t in_characters;
  } cases[] = {
      {"bytes that end inside a character", "<NAME:5>鈴木 花子 <CALL:6>JA1ABC <EOR>\n", "鈴木 花子",
       1},
      {"bytes that leave text before the next tag", "<NAME:6>Müller\r\n<EOR>", "Müller", 1},
      {"the last field, at the end of the file", "<CALL:3>K1A <NAME:2>ü√", "ü√", 1},
      {"a length in bytes", "<NAME:7>Müller <EOR>", "Müller", 0},
      {"Shift-JIS bytes", "<NAME:4>\x97\xe9\x96\xd8<EOR>", "\x97\xe9\x96\xd8", 0},
      {"characters that do not reach a tag either", "<NAME:3>Mülxyz<EOR>", "Mü", 0},
  };
  for (const auto& c : cases) {
    // Read whole and one byte at a time, where the characters lie beyond the buffer's fill.
    for (std::size_t piece : {std::size_t{1} << 16, std::size_t{1}}) {
      memory_source in(c.bytes, piece);
      adi_reader reader(in, "in.adi");
      adif_record r;
      ASSERT_TRUE(reader.next(r)) << c.what;
      EXPECT_EQ(r.find("NAME"), c.name) << c.what;
      EXPECT_EQ(r.lengths_in_characters, c.in_characters) << c.what;
    }
  }
}

}  // namespace
}  // namespace logxfer
