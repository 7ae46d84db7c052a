// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace logxfer
