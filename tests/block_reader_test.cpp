// SPDX-License-Identifier: MIT
// The block reader hands out a file in pieces of any size from large blocks: a piece that lies
// within the block read last is one copy, one that runs past it is gathered across reads. Both
// must give the file's bytes in order, fewer only at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/dos_io.h"
#include "files.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using namespace testing;

TEST(BlockReader, PiecesOfEverySizeGiveTheFileInOrder) {
  temp_dir dir;
  // Several 64 KiB blocks and a piece of one, bytes that tell their place.
  std::string bytes(300001, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  write_file(dir / "LOG.ZQ", bytes);
  file_handle f;
  ASSERT_TRUE(f.open(dir / "LOG.ZQ", file_handle::mode::read));
  block_reader reader(f);

  // Records and odd sizes, so that pieces end on every side of the block boundaries.
  const std::size_t sizes[] = {64, 1, 63, 65, 4096, 70000, 64, 64, 131072};
  std::string got;
  for (std::size_t i = 0;; ++i) {
    const std::size_t n = sizes[i % std::size(sizes)];
    std::vector<char> piece(n);
    const long count = reader.read(piece.data(), n);
    ASSERT_GE(count, 0);
    got.append(piece.data(), static_cast<std::size_t>(count));
    if (static_cast<std::size_t>(count) < n) {
      EXPECT_EQ(got.size(), bytes.size()) << "a short piece before the end";
      break;
    }
  }
  EXPECT_TRUE(got == bytes) << "the pieces differ from the file";
  char after[64];
  EXPECT_EQ(reader.read(after, sizeof after), 0);
}

TEST(BlockReader, AFailingReadIsReportedNotTakenForTheEnd) {
  temp_dir dir;
  write_file(dir / "LOG.ZQ", std::string(100000, 'x'));
  file_handle f;
  ASSERT_TRUE(f.open(dir / "LOG.ZQ", file_handle::mode::read));
  block_reader reader(f);
  char record[64];
  ASSERT_EQ(reader.read(record, sizeof record), 64);
  // The first block is handed out without a read of the file; the next read fails.
  io_faults() = {.fail_at = 1};
  long count = 64;
  while (count == 64) count = reader.read(record, sizeof record);
  io_faults() = {};
  EXPECT_EQ(count, -1);
}

}  // namespace
}  // namespace logxfer
