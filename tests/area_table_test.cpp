// SPDX-License-Identifier: MIT
#include "area/area_table.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "area_tables.h"
#include "console_texts.h"
#include "error_capture.h"
#include "files.h"
#include "fixtures.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using namespace testing;
using fixtures::make_dbase_table;

TEST(NamesDbaseForm, ThirdCharacterFromTheEndDecides) {
  struct {
    const char* path;
    bool dbase;
  } cases[] = {
      {"ALLJA.DAT", true},
      {"allja.dbf", true},
      {"A:\\AREA\\ALLJA.DOC", true},
      {"ALLJA.TXT", false},
      {"ALLJA.dat.txt", false},
      {"dxy", true},
      {"ab", false},
      {"d", false},
      {"", false},
      {"ALLJA.XDA", false},
  };
  for (const auto& c : cases) EXPECT_EQ(names_dbase_form(c.path), c.dbase) << c.path;
}

const std::vector<std::string> ordered_texts = {"100101TOKYO", "100102OSAKA", "200101NAGOYA"};
const std::vector<std::string> unordered_texts = {"200101NAGOYA", "100102OSAKA", "100101TOKYO",
                                                  "100101AKASAKA"};
const std::vector<std::string> unordered_sorted = {"100101AKASAKA", "100101TOKYO", "100102OSAKA",
                                                   "200101NAGOYA"};

std::string padded(const std::string& text) {
  return text + std::string(area_text_max - text.size(), ' ');
}
std::vector<std::string> padded(const std::vector<std::string>& texts) {
  std::vector<std::string> out;
  for (const std::string& t : texts) out.push_back(padded(t));
  return out;
}

// The table file of one form holding these texts; the dBASE form pads them to 34 characters.
std::string table_file(bool dbase, const std::vector<std::string>& texts) {
  return dbase ? make_dbase_table(texts) : dos(lines_text(texts));
}

TEST(LoadAreaTable, PathChoosesTheForm) {
  struct {
    const char* name;
    bool dbase;
  } cases[] = {{"ALLJA.DAT", true}, {"allja.dbf", true}, {"ALLJA.DOC", true}, {"ALLJA.TXT", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    write_file(dir / c.name, table_file(c.dbase, ordered_texts));
    area_table table;
    error_stream_capture err(dir);
    const std::int16_t n = load_area_table(table, dir / c.name, "", console_progress());
    EXPECT_EQ(entries_of(table, n), c.dbase ? padded(ordered_texts) : ordered_texts);
  }
}

// Which tables get a new area text file, and what the error stream shows on the way.
TEST(LoadAreaTable, NewTextFileIsWrittenForTheDbaseFormOrAnUnorderedTable) {
  struct {
    const char* name;
    bool dbase;
    bool ordered;
    bool new_path_given;
    bool written;
  } cases[] = {
      {"ordered text form", false, true, true, false},
      {"unordered text form", false, false, true, true},
      {"ordered dBASE form", true, true, true, true},
      {"unordered dBASE form", true, false, true, true},
      {"unordered text form, no new path", false, false, false, false},
      {"ordered dBASE form, no new path", true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    const std::string table_path = dir / (c.dbase ? "ALLJA.DBF" : "ALLJA.TXT");
    const std::string new_path = dir / "NEW.TXT";
    const std::vector<std::string>& texts = c.ordered ? ordered_texts : unordered_texts;
    write_file(table_path, table_file(c.dbase, texts));

    area_table table;
    error_stream_capture err(dir);
    const std::int16_t n =
        load_area_table(table, table_path, c.new_path_given ? new_path : "", console_progress());
    const std::string shown = err.text();

    std::vector<std::string> expected = c.ordered ? ordered_texts : unordered_sorted;
    if (c.dbase) expected = padded(expected);
    EXPECT_EQ(entries_of(table, n), expected);
    const int count = static_cast<int>(texts.size());
    std::string expected_shown =
        status_line(status::read, table_path) + counters(c.dbase ? 1 : 0, count) + end_of_counters;
    if (!c.ordered) {
      expected_shown +=
          status_line(status::scramble, table_path) + status_line(status::sort, table_path);
    }
    if (c.written) {
      expected_shown += status_line(status::write, new_path) + counters(1, count) + end_of_counters;
    }
    EXPECT_EQ(shown, expected_shown);

    ASSERT_EQ(std::filesystem::exists(new_path), c.written);
    if (!c.written) continue;
    EXPECT_EQ(read_file(new_path), dos(lines_text(expected)));
    // Read back as the text form, it gives the same entries, and in order.
    area_table again;
    ASSERT_TRUE(again.obtain_storage());
    error_stream_capture err_again(dir);
    EXPECT_EQ(load_area_text(again, new_path, console_progress()).count, n);
    EXPECT_EQ(entries_of(again, n), expected);
  }
}

// Loading, sorting and writing the new file show every status line and counter through the sink
// they are given, and nothing on the error stream.
TEST(LoadAreaTable, ShowsItsProgressThroughTheSinkItIsGiven) {
  for (const bool dbase : {false, true}) {
    SCOPED_TRACE(dbase ? "dBASE form" : "text form");
    temp_dir dir;
    const std::string table_path = dir / (dbase ? "ALLJA.DBF" : "ALLJA.TXT");
    write_file(table_path, table_file(dbase, unordered_texts));
    area_table table;
    memory_progress shown;
    error_stream_capture err(dir);
    load_area_table(table, table_path, dir / "NEW.TXT", shown);
    EXPECT_EQ(err.text(), "");
    const auto line = [](const char* format, const std::string& path) {
      char text[1024];
      std::snprintf(text, sizeof text, format, path.c_str());
      return std::string(text);
    };
    EXPECT_EQ(shown.text(), line(status::read, table_path) + counters(dbase ? 1 : 0, 4) + "\n\n" +
                                line(status::scramble, table_path) +
                                line(status::sort, table_path) +
                                line(status::write, dir / "NEW.TXT") + counters(1, 4) + "\n\n");
  }
}

TEST(LoadAreaTable, EmptyDbaseTableStillGivesAnEmptyNewFile) {
  temp_dir dir;
  write_file(dir / "ALLJA.DBF", make_dbase_table({}));
  area_table table;
  error_stream_capture err(dir);
  EXPECT_EQ(load_area_table(table, dir / "ALLJA.DBF", dir / "NEW.TXT", console_progress()), 0);
  EXPECT_EQ(err.text(), status_line(status::read, dir / "ALLJA.DBF") + end_of_counters +
                            status_line(status::write, dir / "NEW.TXT") + end_of_counters);
  EXPECT_EQ(read_file(dir / "NEW.TXT"), "");
  EXPECT_EQ(find_area(table, "100101"), -1);
}

TEST(LoadAreaTable, ShuffledFullTableIsSortedAndEveryCodeFound) {
  // 7,999 distinct codes in a scrambled order: i * 2,729 mod 7,999 visits every i once.
  std::vector<std::string> lines;
  char text[32];
  for (int i = 0; i < 7999; ++i) {
    const int k = static_cast<int>((static_cast<long>(i) * 2729) % 7999);
    std::snprintf(text, sizeof text, "%06dAREA%d", 100000 + k * 3, k);
    lines.emplace_back(text);
  }
  temp_dir dir;
  write_file(dir / "ALLJA.TXT", dos(lines_text(lines)));
  area_table table;
  error_stream_capture err(dir);
  const std::int16_t n = load_area_table(table, dir / "ALLJA.TXT", "", console_progress());
  ASSERT_EQ(n, 7999);
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(entries_of(table, n), sorted);
  for (const std::string& line : lines) {
    const std::string code = line.substr(0, 6);
    const std::int16_t found = find_area(table, code.c_str());
    ASSERT_GE(found, 0) << code;
    EXPECT_EQ(table.text(found), line);
  }
  EXPECT_EQ(find_area(table, "100001"), -1);
}

TEST(LoadAreaTable, DirectoryAsTableCannotBeOpened) {
  temp_dir dir;
  for (const char* name : {"ALLJA.TXT", "ALLJA.DBF"}) {
    std::filesystem::create_directory(dir / name);
    area_table table;
    error_stream_capture err(dir);
    const fatal_error e =
        fatal_error_of([&] { load_area_table(table, dir / name, "", console_progress()); });
    EXPECT_EQ(dos_message(e), "Can't open ");
    EXPECT_EQ(e.name, dir / name);
  }
}

// What a step of a fault loop ended with: the DOS wording of the fatal error, or "completes"
// when the call came through the failed operation.
const std::string completes = "completes";

// Loads the table once for each of its file operations, that operation failing, until a load
// meets no fault: the outcome of each step in the order of the operations. A fatal error names
// the table file; a load that completes holds every entry.
std::vector<std::string> outcomes_of_each_failing_load_step(const temp_dir& dir,
                                                            const std::string& table_path,
                                                            std::int16_t complete_n) {
  std::vector<std::string> outcomes;
  for (long n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "operation " << n);
    error_stream_capture err(dir);
    area_table table;
    EXPECT_TRUE(table.obtain_storage());
    std::int16_t count = -1;
    io_faults() = {.fail_at = n};
    const std::optional<fatal_error> e = fatal_error_if_any(
        [&] { count = load_area_table(table, table_path, "", console_progress()); });
    const bool fault_met = io_faults().ops_seen >= n;
    io_faults() = {};
    if (e) {
      EXPECT_EQ(e->name, table_path);
    } else {
      EXPECT_EQ(count, complete_n);
    }
    if (!fault_met) {
      EXPECT_FALSE(e) << "a load without a fault failed";
      return outcomes;
    }
    outcomes.push_back(e ? dos_message(*e) : completes);
  }
}

TEST(LoadAreaTable, FailedReadOfTheTextFormEndsTheRun) {
  // 1,000 lines of 20 characters: more than one 16 KiB read of the text reader.
  std::vector<std::string> lines;
  char text[32];
  for (int i = 0; i < 1000; ++i) {
    std::snprintf(text, sizeof text, "%06dNAMENAMENAME", 100000 + i);
    lines.emplace_back(text);
  }
  temp_dir dir;
  write_file(dir / "ALLJA.TXT", dos(lines_text(lines)));
  EXPECT_EQ(outcomes_of_each_failing_load_step(dir, dir / "ALLJA.TXT", 1000),
            (std::vector<std::string>{
                completes,      // the "Read:" line: the error stream's writes never end a run
                "Can't open ",  // opening the table
                "Can't read ",  // the first read
                "Can't read ",  // the second, with the rest of the lines
                "Can't read ",  // the read that would find the end
                completes,      // closing the table after reading all of it
            }));
}

TEST(LoadAreaTable, FailedReadOfTheDbaseFormEndsTheRun) {
  temp_dir dir;
  fixtures::dbase_table_options options;
  // One more record counted than present, so that a read meets the 0x1A mark.
  options.record_count = 4;
  write_file(dir / "ALLJA.DBF", make_dbase_table(ordered_texts, options));
  EXPECT_EQ(outcomes_of_each_failing_load_step(dir, dir / "ALLJA.DBF", 3),
            (std::vector<std::string>{
                completes,      // the "Read:" line
                "Can't open ",  // opening the table
                "Can't read ",  // the header
                "Can't read ",  // the seek to the first record
                "Can't read ",  // the first record
                "Can't read ",  // the second
                "Can't read ",  // the third
                "Can't read ",  // the fourth counted, which meets the 0x1A mark
                "Can't read ",  // the end behind the mark
                completes,      // closing the table after reading all of it
            }));
}

TEST(WriteAreaText, FailuresNameTheNewFile) {
  temp_dir dir;
  error_stream_capture err(dir);
  area_table table;
  ASSERT_TRUE(table.obtain_storage());
  table.set_text(0, "100101TOKYO", 11);
  table.set_count(1);
  std::vector<std::string> outcomes;
  for (long n = 1;; ++n) {
    SCOPED_TRACE(::testing::Message() << "operation " << n);
    io_faults() = {.fail_at = n};
    const std::optional<fatal_error> e =
        fatal_error_if_any([&] { write_area_text(table, dir / "NEW.TXT", console_progress()); });
    const bool fault_met = io_faults().ops_seen >= n;
    io_faults() = {};
    if (e) {
      EXPECT_EQ(e->name, dir / "NEW.TXT");
      // A file that did not get every line is not left to be loaded as a table later.
      EXPECT_FALSE(std::filesystem::exists(dir / "NEW.TXT"));
    } else {
      EXPECT_EQ(read_file(dir / "NEW.TXT"), "100101TOKYO\r\n");
      std::filesystem::remove(dir / "NEW.TXT");
    }
    if (!fault_met) {
      EXPECT_FALSE(e) << "a write without a fault failed";
      break;
    }
    outcomes.push_back(e ? dos_message(*e) : completes);
  }
  EXPECT_EQ(outcomes, (std::vector<std::string>{
                          completes,         // the "Write:" line
                          "Can't open ",     // opening the new file
                          "File write err",  // the one write of the lines, at the close
                          "File write err",  // the close
                      }));
  const fatal_error e =
      fatal_error_of([&] { write_area_text(table, dir / "NO/NEW.TXT", console_progress()); });
  EXPECT_EQ(dos_message(e), "Can't open ");
  EXPECT_EQ(e.name, dir / "NO/NEW.TXT");
}

// Caps this process's address space a little above what it uses now.
void limit_address_space(std::size_t headroom) {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  unsigned long pages = 0;
  if (statm == nullptr || std::fscanf(statm, "%lu", &pages) != 1) std::_Exit(20);
  std::fclose(statm);
  const rlim_t limit = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
  const rlimit cap{limit, limit};
  if (setrlimit(RLIMIT_AS, &cap) != 0) std::_Exit(21);
}

TEST(LoadAreaTableDeathTest, MemoryShortfallIsReportedBeforeTheReadLine) {
  temp_dir dir;
  write_file(dir / "ALLJA.TXT", "100101TOKYO\r\n");
  // The child reports the fatal error on its standard error, where the "Read:" line would
  // have gone first.
  EXPECT_EXIT(
      {
        auto table = std::make_unique<area_table>();
        limit_address_space(192 * 1024);
        const std::optional<fatal_error> e = fatal_error_if_any(
            [&] { load_area_table(*table, dir / "ALLJA.TXT", "", console_progress()); });
        if (!e) std::_Exit(4);
        std::fprintf(stderr, "fatal:%s|%s", e->message->dos, e->name.c_str());
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "^fatal:Memory allocation error\\|$");
}

}  // namespace
}  // namespace logxfer
