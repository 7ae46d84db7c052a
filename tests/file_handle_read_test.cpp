// SPDX-License-Identifier: MIT
// read_fully gathers what a file delivers in pieces: a pipe hands out what its writer has
// written so far, so one read gives fewer bytes than asked for long before the end.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "area_tables.h"
#include "console_texts.h"
#include "host/dos_io.h"
#include "error_capture.h"
#include "files.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using namespace testing;

// Writes the pieces into the pipe at path one after the other, with a pause between them, so
// that the reader finds each one alone.
std::thread write_in_pieces(const std::string& path, std::vector<std::string> pieces) {
  return std::thread([path, pieces] {
    file_handle out;
    if (!out.open(path, file_handle::mode::append)) return;
    for (const std::string& piece : pieces) {
      out.write(piece.data(), piece.size());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
}

std::string read_fully(file_handle& in, std::size_t n, long& got) {
  std::string buffer(n, '\0');
  got = in.read_fully(buffer.data(), n);
  return buffer.substr(0, got < 0 ? 0 : static_cast<std::size_t>(got));
}

TEST(ReadFully, GathersPiecesUntilFullAndGivesFewerOnlyAtTheEnd) {
  temp_dir dir;
  const std::string pipe = dir / "PIPE";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer = write_in_pieces(pipe, {"AB", "CDE", "FGHIJ", "K"});
  file_handle in;
  ASSERT_TRUE(in.open(pipe, file_handle::mode::read));
  long got = 0;
  EXPECT_EQ(read_fully(in, 6, got), "ABCDEF");
  EXPECT_EQ(got, 6);
  EXPECT_EQ(read_fully(in, 10, got), "GHIJK");
  EXPECT_EQ(got, 5);
  EXPECT_EQ(read_fully(in, 10, got), "");
  EXPECT_EQ(got, 0);
  writer.join();
}

TEST(ReadFully, FailedReadPartWayIsAnErrorNotAShortCount) {
  temp_dir dir;
  write_file(dir / "DATA", std::string(100, 'x'));
  file_handle in;
  ASSERT_TRUE(in.open(dir / "DATA", file_handle::mode::read));
  long got = 0;
  {
    // The first read delivers; the second, which would find the end, fails.
    rigged_fault fault(2);
    read_fully(in, 200, got);
  }
  EXPECT_EQ(got, -1);
}

}  // namespace
}  // namespace logxfer
