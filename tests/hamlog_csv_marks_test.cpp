// SPDX-License-Identifier: MIT
#include "csv/hamlog_csv_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "csv/hamlog_csv_reader.h"
#include "files.h"
#include "hamlog/hamlog_qsl.h"
#include "host/byte_source.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

struct no_skips final : skip_listener {
  void skipped(const input_skip&) override {}
};

// A line of a contact, the QSL column and the columns around it as given.
std::string contact_line(const std::string& call, const std::string& code, const std::string& qsl,
                         const std::string& name = "TARO") {
  return call + ",24/01/01,10:00U,599,599,7,CW," + code + ",," + qsl + "," + name + ",,,,0,";
}

struct read_back {
  std::vector<std::uint64_t> numbers;  // the contacts' lines
  std::vector<char> marks;             // their received marks
  std::vector<std::string> names;
  std::vector<std::pair<std::uint64_t, std::size_t>> lines;  // every line: number, columns
  std::vector<std::vector<std::uint64_t>> places;  // every line's offsets: begin, end, mark
};

// What the reader makes of CSV bytes, handed to it piece bytes at a time.
read_back read(const std::string& bytes, std::size_t piece = 3) {
  read_back r;
  {
    memory_source in(bytes, piece);
    no_skips none;
    hamlog_csv_reader reader(in, "IN.CSV", none);
    contact c;
    while (reader.next(c)) {
      r.numbers.push_back(c.number);
      r.marks.push_back(hamlog_received_mark(c));
      r.names.push_back(c.name);
    }
  }
  memory_source in(bytes, piece);
  no_skips none;
  hamlog_csv_reader reader(in, "IN.CSV", none);
  while (reader.next_line()) {
    const csv_line_place& p = reader.place();
    r.lines.emplace_back(p.line, p.columns);
    r.places.push_back({p.begin, p.end, p.mark_at, p.mark_length});
  }
  return r;
}

// The copy of the bytes with the received mark set on each line in lines.
std::string marked_copy(const std::string& bytes, const std::vector<std::uint64_t>& lines) {
  testing::temp_dir dir;
  testing::write_file(dir / "in.csv", bytes);
  file_handle in;
  EXPECT_TRUE(in.open(dir / "in.csv", file_handle::mode::read));
  file_handle f;
  EXPECT_TRUE(f.open(dir / "out.csv", file_handle::mode::write_truncate));
  std::vector<csv_line_mark> marks;
  for (std::uint64_t line : lines) marks.push_back({line, hamlog_received_lotw});
  {
    out_stream out(false);
    out.attach(std::move(f));
    copy_csv_with_marks(in, dir / "in.csv", out, marks);
    EXPECT_TRUE(out.close());
  }
  return testing::read_file(dir / "out.csv");
}

// Every contact's line marked: the copy is the file with the marks alone changed, and the reader
// finds in it the same lines and contacts, each contact now with the mark.
TEST(HamlogCsvMarks, TheCopyMarksTheLinesTheReaderMadeContactsOf) {
  const std::string bom = "\xEF\xBB\xBF";
  const struct {
    const char* shape;
    std::string file;
    std::string copy;
  } cases[] = {
      {"CR LF, LF and CR alone",
       contact_line("JA1AAA", "", "J  ") + "\r\n" + contact_line("JA2AAA", "", "J") + "\n" +
           contact_line("JA3AAA", "", "") + "\r" + contact_line("JA4AAA", "", "JE ") + "\r\n",
       contact_line("JA1AAA", "", "J L") + "\r\n" + contact_line("JA2AAA", "", "J L") + "\n" +
           contact_line("JA3AAA", "", "  L") + "\r" + contact_line("JA4AAA", "", "JEL") + "\r\n"},
      {"a quoted line break before the QSL column",
       contact_line("JA1AAA", "\"10\r\n01\"", "J") + "\r\n" + contact_line("JA2AAA", "", "J") +
           "\r\n",
       contact_line("JA1AAA", "\"10\r\n01\"", "J L") + "\r\n" + contact_line("JA2AAA", "", "J L") +
           "\r\n"},
      {"a quoted line break after the QSL column, CR alone",
       contact_line("JA1AAA", "", "J", "\"A\rB\"") + "\r" + contact_line("JA2AAA", "", "J") + "\r",
       contact_line("JA1AAA", "", "J L", "\"A\rB\"") + "\r" + contact_line("JA2AAA", "", "J L") +
           "\r"},
      {"doubled quotes in the QSL column and before it",
       contact_line("JA1AAA", "\"1,\"\"0\"", "\"J\"\"X\"") + "\n" +
           contact_line("JA2AAA", "", "\"J\"\"\"") + "\n" +
           contact_line("JA3AAA", "", "\"JA\"\"\"") + "\n",
       contact_line("JA1AAA", "\"1,\"\"0\"", "\"J\"\"L\"") + "\n" +
           contact_line("JA2AAA", "", "\"J\"\"L\"") + "\n" + contact_line("JA3AAA", "", "\"JAL\"") +
           "\n"},
      {"quoted short QSL columns, one with text behind its quotes",
       contact_line("JA1AAA", "", "\"J\"") + "\n" + contact_line("JA2AAA", "", "\"\"") + "\n" +
           contact_line("JA3AAA", "", "\"J\"X") + "\n",
       contact_line("JA1AAA", "", "\"J L\"") + "\n" + contact_line("JA2AAA", "", "\"  L\"") + "\n" +
           contact_line("JA3AAA", "", "\"J\"XL") + "\n"},
      {"a byte order mark before a quoted call holding a comma",
       bom + contact_line("\"JA1AAA,\"", "", "J") + "\r\n" + contact_line("JA2AAA", "", "J") +
           "\r\n",
       bom + contact_line("\"JA1AAA,\"", "", "J L") + "\r\n" + contact_line("JA2AAA", "", "J L") +
           "\r\n"},
      {"no final line end",
       contact_line("JA1AAA", "", "J") + "\r\n" + contact_line("JA2AAA", "", "J"),
       contact_line("JA1AAA", "", "J L") + "\r\n" + contact_line("JA2AAA", "", "J L")},
      {"lines that give no contact, a Ctrl-Z ending the contacts",
       "bad line\r\n\r\n" + contact_line("JA1AAA", "", "J") + "\r\n\x1A" +
           contact_line("JA2AAA", "", "J") + "\r\n",
       "bad line\r\n\r\n" + contact_line("JA1AAA", "", "J L") + "\r\n\x1A" +
           contact_line("JA2AAA", "", "J") + "\r\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.shape);
    const read_back before = read(k.file);
    ASSERT_FALSE(before.numbers.empty());
    // The places do not depend on where the reads of the input end.
    EXPECT_EQ(before.places, read(k.file, 1 << 16).places);
    const std::string copy = marked_copy(k.file, before.numbers);
    EXPECT_EQ(copy, k.copy);
    const read_back after = read(copy);
    EXPECT_EQ(after.numbers, before.numbers);
    EXPECT_EQ(after.names, before.names);
    EXPECT_EQ(after.lines, before.lines);
    EXPECT_EQ(after.marks, std::vector<char>(before.numbers.size(), hamlog_received_lotw));
  }
}

// A mark whose bytes (a doubled quote) lie across two of the copier's blocks, at each place
// around a block's end: the two bytes become the one mark.
TEST(HamlogCsvMarks, AMarkAcrossTheCopysBlocks) {
  const std::string line = contact_line("JA1AAA", "", "\"JA\"\"\"") + "\r\n";
  const std::size_t quotes = line.find("\"\"\"");  // the doubled quote is the third character
  ASSERT_NE(quotes, std::string::npos);
  const std::size_t block = 1 << 14;
  for (std::size_t mark_at = block - 2; mark_at <= block + 1; ++mark_at) {
    SCOPED_TRACE(mark_at);
    // A first line that gives no contact puts the mark where wanted.
    const std::string filler(mark_at - quotes - 2, 'x');
    const std::string file = filler + "\r\n" + line;
    const std::string copy = marked_copy(file, {2});
    EXPECT_EQ(copy, filler + "\r\n" + contact_line("JA1AAA", "", "\"JAL\"") + "\r\n");
  }
}

}  // namespace
}  // namespace logxfer
