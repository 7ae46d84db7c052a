// SPDX-License-Identifier: MIT
// The progress line of an option run on a terminal: nothing for the first second, then one line
// rewritten in place at most four times a second, and cleared to an empty line before the
// summary. The screen here is a file and the clock the test's own.
#include "console/run_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "files.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using namespace testing;

std::int64_t fake_now = 0;
std::int64_t fake_clock() { return fake_now; }

TEST(ProgressText, RecordsAndTheShareOfTheInput) {
  struct {
    long records;
    std::uint64_t read, total;
    const char* text;
  } cases[] = {
      {0, 0, 0, "logxfer: 0 records read"},  // a pipe: no size, no share
      {512, 32768, 0, "logxfer: 512 records read"},
      {1, 64, 6400, "logxfer: 1 records read, 1 % of the input"},
      {99, 6336, 6400, "logxfer: 99 records read, 99 % of the input"},
      {1, 63, 6400, "logxfer: 1 records read, 0 % of the input"},  // the share is rounded down
      {100, 6400, 6400, "logxfer: 100 records read, 100 % of the input"},
      // A file that grew while it was read: never more than all of it.
      {200, 12800, 6400, "logxfer: 200 records read, 100 % of the input"},
      {1000000000, 64000000000, 128000000000,
       "logxfer: 1000000000 records read, 50 % of the input"},
  };
  for (const auto& c : cases) {
    char text[progress_text_max];
    const std::size_t n = progress_text(c.records, c.read, c.total, text);
    EXPECT_EQ(std::string(text, n), c.text);
  }
}

class RunProgress : public ::testing::Test {
 protected:
  RunProgress() {
    file_handle f;
    if (!f.open(dir / "screen", file_handle::mode::write_truncate))
      throw std::runtime_error("open");
    screen.attach(std::move(f));
    fake_now = 5000;
  }
  // The bytes the screen got so far.
  std::string shown() {
    screen.flush();
    return read_file(dir / "screen");
  }
  // One stride of records, as the record loop calls tick, ending at record last; 64 bytes each.
  static void stride_to(run_progress& p, long last) {
    for (long r = last - run_progress::clock_stride + 1; r <= last; ++r) {
      p.tick(r, static_cast<std::uint64_t>(r) * 64);
    }
  }

  temp_dir dir;
  out_stream screen{true};
};

TEST_F(RunProgress, NothingInTheFirstSecondThenOneLineRewrittenAtMostEveryQuarterSecond) {
  run_progress p(screen, 64 * 2048, fake_clock);
  fake_now += 999;
  stride_to(p, 512);
  EXPECT_EQ(shown(), "") << "shown before the run was a second old";

  fake_now += 1;
  for (long r = 513; r < 1024; ++r) p.tick(r, static_cast<std::uint64_t>(r) * 64);
  EXPECT_EQ(shown(), "") << "the clock read before a stride's end";
  p.tick(1024, 1024 * 64);
  const std::string first = "\rlogxfer: 1024 records read, 50 % of the input";
  EXPECT_EQ(shown(), first);

  fake_now += 249;
  stride_to(p, 1536);
  EXPECT_EQ(shown(), first) << "rewritten within the quarter second";

  fake_now += 1;
  stride_to(p, 2048);
  const std::string second = "\rlogxfer: 2048 records read, 100 % of the input";
  EXPECT_EQ(shown(), first + second);

  // Cleared: the longest text's columns blanked, the cursor back at the line's start.
  p.clear();
  const std::string cleared = "\r" + std::string(second.size() - 1, ' ') + "\r";
  EXPECT_EQ(shown(), first + second + cleared);
  p.clear();
  EXPECT_EQ(shown(), first + second + cleared) << "cleared twice";
}

TEST_F(RunProgress, AShortRunShowsAndClearsNothing) {
  {
    run_progress p(screen, 0, fake_clock);
    fake_now += 900;
    stride_to(p, 512);
    stride_to(p, 1024);
    p.clear();
  }
  EXPECT_EQ(shown(), "");
}

TEST_F(RunProgress, ALineLeftShownIsClearedWhenTheRunEndsByAnError) {
  {
    run_progress p(screen, 0, fake_clock);
    fake_now += 1000;
    stride_to(p, 512);
    // An error unwinds the run here: no clear() is called.
  }
  const std::string line = "\rlogxfer: 512 records read";
  EXPECT_EQ(shown(), line + "\r" + std::string(line.size() - 1, ' ') + "\r");
}

}  // namespace
}  // namespace logxfer
