// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "files.h"
#include "host/dos_io.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

// Writes pieces of the text through an out_stream into a file, the nth piece n % 97 + 1 bytes
// long, and returns the file's bytes.
std::string written_in_pieces(bool dos_text, const std::string& text) {
  testing::temp_dir dir;
  file_handle f;
  EXPECT_TRUE(f.open(dir / "out", file_handle::mode::write_truncate));
  out_stream out(dos_text);
  out.attach(std::move(f));
  std::size_t at = 0;
  for (std::size_t n = 0; at < text.size(); ++n) {
    const std::size_t length = std::min(n % 97 + 1, text.size() - at);
    out.write(text.data() + at, length);
    at += length;
  }
  EXPECT_TRUE(out.close());
  return testing::read_file(dir / "out");
}

// Records of many short lines, as an ADX writes them, well past the stream's buffer: pieces
// end at every place in it, so that some go in whole and some meet its end, a CR LF among them
// split across two writes of the file.
TEST(OutStream, EveryLineFeedOfATextStreamIsCrLfWhereverAPieceMeetsTheBufferEnd) {
  std::string text, expected;
  for (int record = 0; text.size() < 300000; ++record) {
    const std::string line = "      <CALL>JX" + std::to_string(record) + "</CALL>\n";
    const std::string lines = line + "\n" + line.substr(0, line.size() - 1) + "\n\n";
    text += lines;
    for (char c : lines) {
      if (c == '\n') expected += '\r';
      expected += c;
    }
  }
  EXPECT_EQ(written_in_pieces(true, text), expected);
  EXPECT_EQ(written_in_pieces(false, text), text);
}

// Texts longer than a short text, each written in one piece: a line feed at every place of
// the text and two in one, among bytes that lie one bit from an LF (0x0B, 0x08, 0x8A), bytes
// whose borrow in a test of a word at a time could look like one (0x00, 0x01), and 0xFF.
TEST(OutStream, ATextStreamPutsCrBeforeEveryLineFeedAndBeforeNoOtherByte) {
  const char backgrounds[] = {'A', '\x0b', '\x08', '\x8a', '\0', '\x01', '\xff'};
  std::string text, expected;
  testing::temp_dir dir;
  file_handle f;
  ASSERT_TRUE(f.open(dir / "out", file_handle::mode::write_truncate));
  out_stream out(true);
  out.attach(std::move(f));
  for (const char background : backgrounds) {
    for (std::size_t length = 17; length <= 40; ++length) {
      for (std::size_t first = 0; first < length; ++first) {
        for (std::size_t second = first; second < length; second += 3) {
          std::string piece(length, background);
          piece[first] = '\n';
          piece[second] = '\n';
          out.write(piece);
          for (char c : piece) {
            if (c == '\n') expected += '\r';
            expected += c;
          }
        }
      }
    }
  }
  ASSERT_TRUE(out.close());
  // Told by the first byte that differs: a diff of two texts this long takes too long.
  const std::string written = testing::read_file(dir / "out");
  const std::size_t differs =
      std::mismatch(written.begin(), written.end(), expected.begin(), expected.end()).first -
      written.begin();
  EXPECT_EQ(written.size(), expected.size());
  EXPECT_EQ(differs, expected.size()) << "the first difference is at byte " << differs;
}

}  // namespace
}  // namespace logxfer
