// SPDX-License-Identifier: MIT
// A long ADI file read on reader threads gives what one reader of the whole file gives: the same
// contacts with the same numbers and notes, the same records told as skipped, the same count of
// lengths in characters and the same fault, whatever the parts' length and the threads' number.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formatted_reading.h"

namespace logxfer {
namespace {

std::string tag(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

// A WSJT-X style record, lower-case tags, one a line; k makes each one its own.
std::string record(int k) {
  const std::string call = "JA" + std::to_string(1 + k % 9) + "A" + std::string(1, 'A' + k % 26) +
                           std::string(1, 'A' + k / 26 % 26);
  return "<call:" + std::to_string(call.size()) + ">" + call + " <gridsquare:4>PM95" +
         " <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>+02 <qso_date:8>2024" + (k % 12 < 9 ? "0" : "") +
         std::to_string(1 + k % 12) + "15 <time_on:6>1" + std::to_string(k % 10) +
         "3015 <band:3>20m <freq:9>14.074" + std::to_string(100 + k % 900) +
         " <station_callsign:6>JA1ZZZ <eor>\r\n";
}

std::string header() { return "WSJT-X ADIF Export\r\n<adif_ver:5>3.1.0 <eoh>\r\n"; }

std::string log_of(int records, const std::vector<std::pair<int, std::string>>& special = {}) {
  std::string file = header();
  for (int k = 0; k < records; ++k) {
    for (const auto& [at, text] : special) {
      if (at == k) file += text;
    }
    file += record(k);
  }
  for (const auto& [at, text] : special) {
    if (at >= records) file += text;
  }
  return file;
}

const std::string a_contact =
    tag("CALL", "K1ABC") + tag("QSO_DATE", "20240101") + tag("TIME_ON", "0101");

TEST(AdiParallelContacts, ReadsWhatOneReaderReadsWhateverThePartsAndThreads) {
  // Names of 5 characters and 12 bytes: lengths counted in characters, whose reading looks past
  // the value for the next tag.
  const std::string by_characters =
      tag("CALL", "JA1XYZ") + "<NAME:5>\xe9\x88\xb4\xe6\x9c\xa8 \xe8\x8a\xb1\xe5\xad\x90 " +
      tag("QSO_DATE", "20240202") + tag("TIME_ON", "0202") + "<EOR>\n";
  // A value that holds whole records: a part that starts inside it reads contacts of its own.
  const std::string records_in_a_value =
      tag("CALL", "JA2BBB") +
      tag("COMMENT", "x<EOR>" + a_contact + "<EOR>" + a_contact + "<EOR>" + tag("CALL", "K2")) +
      tag("QSO_DATE", "20240303") + tag("TIME_ON", "0303") + "<EOR>\n";
  // 20,000 characters of 3 bytes behind 30,000 bytes of comment: read by bytes it ends inside a
  // character, and the reading by characters looks 53,588 bytes past it, further than a short
  // part's reader is given.
  std::string kanji;
  for (int k = 0; k < 20000; ++k) kanji += "\xe6\x9c\xa8";
  const std::string long_name_by_characters =
      tag("CALL", "JA3CCC") + tag("COMMENT", std::string(30000, 'x')) + "<NAME:20000>" + kanji +
      " " + tag("QSO_DATE", "20240404") + tag("TIME_ON", "0404") + "<EOR>\n";
  const struct {
    const char* what;
    std::string file;
  } files[] = {
      {"records alike", log_of(120)},
      {"an <EOR> inside a value, where a part may start",
       log_of(120, {{7, a_contact + tag("COMMENT", "see <EOR> here, <eor>") + "<EOR>\n"},
                    {60, a_contact + tag("NOTES", std::string(300, '<') + "<EOR>") + "<EOR>"}})},
      {"lengths in characters", log_of(120, {{3, by_characters}, {90, by_characters}})},
      {"records inside a value", log_of(120, {{5, records_in_a_value}, {70, records_in_a_value}})},
      {"a length in characters that looks far ahead", log_of(60, {{30, long_name_by_characters}})},
      {"records that give no contact",
       log_of(120, {{20, tag("QSO_DATE", "20240101") + tag("TIME_ON", "0101") + "<EOR>"},
                    {80, tag("CALL", "W1AW") + tag("QSO_DATE", "20241301") +
                             tag("TIME_ON", "0101") + "<eor>\n"}})},
      {"a last record cut off", log_of(120, {{120, tag("CALL", "N0X") + tag("BAND", "20m")}})},
      {"a length past the end", log_of(120, {{120, "<CALL:40>JA1"}})},
      {"a record longer than a part, a stray <EOH>, text between records",
       log_of(120, {{10, a_contact + tag("COMMENT", std::string(5000, 'x')) + "<EOR>"},
                    {50, "free text < and <EOH> between records\n"},
                    {51, tag("comment", "user fields") + "<Eor>"}})},
      {"no header", std::string(log_of(60)).substr(header().size())},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.what);
    const adi_reading alone = read_adi(f.file, adi_parallel_plan{0, 0, 0});
    ASSERT_FALSE(alone.contacts.empty());
    for (unsigned threads : {1u, 3u}) {
      for (std::size_t part : {1u, 40u, 333u, 2000u, 1u << 16}) {
        SCOPED_TRACE("threads " + std::to_string(threads) + ", parts of " + std::to_string(part));
        EXPECT_EQ(read_adi(f.file, adi_parallel_plan{threads, part, 0}), alone);
      }
    }
    // The file delivered a few bytes at a time, and the contacts copied out.
    EXPECT_EQ(read_adi(f.file, adi_parallel_plan{3, 40, 0}, 7), alone);
    EXPECT_EQ(read_adi(f.file, adi_parallel_plan{2, 333, 0}, 1 << 16, false), alone);
  }
}

TEST(AdiParallelContacts, TheThreadsReadTheRecordsUpToWhereOneReaderMustGoOn) {
  // Records alike are read by the threads, all but the first, which tells the header.
  const std::string plain = log_of(200);
  EXPECT_EQ(read_adi(plain, adi_parallel_plan{3, 500, 0}).read_beside, 199u);
  // A record that gives no contact is told where one reader tells it, the threads reading on.
  const adi_reading skipped =
      read_adi(log_of(200, {{150, tag("CALL", "W1AW") + "<EOR>"}}), adi_parallel_plan{3, 500, 0});
  EXPECT_EQ(skipped.skips, std::vector<std::string>{"151,W1AW,,,no QSO_DATE or TIME_ON"});
  EXPECT_EQ(skipped.read_beside, 199u);
  // A value that holds whole records makes the part that starts inside it read otherwise: one
  // reader reads on from the part before it, to the end. (Parts of a record each, so that one
  // starts there.)
  const adi_reading inside = read_adi(
      log_of(200, {{150, a_contact + tag("COMMENT", "x<EOR>" + a_contact + "<EOR>") + "<EOR>"}}),
      adi_parallel_plan{3, 1, 0});
  EXPECT_GT(inside.read_beside, 140u);
  EXPECT_LT(inside.read_beside, 151u);
  // A file shorter than the plan's least length, and a plan of no threads, are read alone.
  EXPECT_EQ(read_adi(plain, adi_parallel_plan{3, 500, plain.size() + 1}).read_beside, 0u);
  EXPECT_EQ(read_adi(plain, adi_parallel_plan{0, 500, 0}).read_beside, 0u);
}

TEST(AdiParallelContacts, ContactsFormattedOnTheThreadsComeInTheirOrderWithTheirNumbers) {
  const std::string file =
      log_of(300, {{250, a_contact + tag("COMMENT", "x<EOR>" + a_contact + "<EOR>") + "<EOR>"},
                   {100, tag("CALL", "W1AW") + "<EOR>"},
                   {101, tag("CALL", "W2AW") + "<EOR>"}});
  const adi_reading alone = read_adi(file, adi_parallel_plan{0, 0, 0});
  for (std::size_t part : {1u, 500u, 4096u}) {
    SCOPED_TRACE("parts of " + std::to_string(part));
    memory_source in(file);
    skip_lines skips;
    adif_contact_reader reader(adif_form::adi, in, "t.adi", skips, adi_parallel_plan{3, part, 0});
    const formatted_reading got = read_formatted(reader);
    const std::vector<std::string>& lines = got.lines;
    const std::vector<std::uint64_t>& numbers = got.numbers;
    const std::uint64_t formatted = got.formatted;
    EXPECT_GT(formatted, 200u);
    EXPECT_EQ(skips.lines, alone.skips);
    ASSERT_EQ(lines.size(), alone.contacts.size());
    // Every member but the number as one reader gives them (none of these contacts has notes).
    for (std::size_t k = 0; k < lines.size(); ++k) {
      EXPECT_EQ("0" + alone.contacts[k].substr(alone.contacts[k].find('|')), lines[k])
          << "contact " << k + 1;
    }
    // The numbers given rise with the contacts, the last the number of the last record read.
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
    EXPECT_EQ(numbers.back(), 303u);
  }
}

}  // namespace
}  // namespace logxfer
