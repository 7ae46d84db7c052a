// SPDX-License-Identifier: MIT
// Runs that share one database. Appends started at the same moment take turns: each run's records
// end up whole, one block behind the other, all of them counted, whether the database was there
// or not. A run that finds the database locked by another program waits for it, silently, and
// gives up after the limit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <latch>
#include <thread>
#include <vector>

#include "database_bytes.h"
#include "e2e_support.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "held_lock.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

// The station log of run number `run`: its call signs (six characters, so no long-callsign log)
// tell its records from every other run's.
std::string station_log(int run, int count) {
  return fixtures::make_station_log(count, [run](std::size_t k) {
    const int i = static_cast<int>(k);
    return sample_contact(i % 30000 + 1, "J" + std::to_string(run) + numbered("%04d", i % 10000));
  });
}

std::vector<std::string> append_args(int run) {
  return {"LOG" + std::to_string(run) + ".ZQ", "ALLJA.TXT", "MOULOG.DBF"};
}

// What a run of this log on its own writes: its records, and its error stream.
struct alone {
  std::string records;
  std::string err;
};

alone run_alone(const std::string& log, const std::string& old_db) {
  temp_dir dir;
  write_file(dir / "LOG1.ZQ", log);
  write_file(dir / "ALLJA.TXT", two_areas::text());
  if (!old_db.empty()) write_file(dir / "MOULOG.DBF", old_db);
  run_options options;
  options.env["TMP"] = dir.path();
  const run_result r = run_logxfer(dir.path(), append_args(1), options);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string db = read_file(dir / "MOULOG.DBF");
  const std::size_t old_end = old_db.empty() ? hamlog_header_length : old_db.size() - 1;
  return {db.substr(old_end, db.size() - 1 - old_end), r.err};
}

// Starts every run at the same moment and waits for all of them.
std::vector<run_result> run_together(const std::string& dir, int runs, const run_options& options) {
  std::vector<run_result> results(static_cast<std::size_t>(runs));
  std::latch start(runs);
  std::vector<std::thread> threads;
  for (int i = 0; i < runs; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      results[static_cast<std::size_t>(i)] = run_logxfer(dir, append_args(i + 1), options);
    });
  }
  for (std::thread& t : threads) t.join();
  return results;
}

// The database holds the old records, then every run's block whole, in some order, each once;
// the header counts them all and the mark stands behind the last.
void expect_every_block_once(const std::string& db, const std::string& old_records,
                             std::vector<std::string> blocks) {
  std::size_t total = old_records.size();
  for (const std::string& b : blocks) total += b.size();
  EXPECT_EQ(count_of(db), total / hamlog_record_size);
  ASSERT_EQ(db.size(), hamlog_header_length + total + 1);
  EXPECT_EQ(db.back(), '\x1a');
  EXPECT_TRUE(db.compare(hamlog_header_length, old_records.size(), old_records) == 0)
      << "the old records changed";
  std::size_t at = hamlog_header_length + old_records.size();
  while (!blocks.empty()) {
    auto found = std::find_if(blocks.begin(), blocks.end(), [&](const std::string& b) {
      return db.compare(at, b.size(), b) == 0;
    });
    ASSERT_NE(found, blocks.end()) << "no run's records lie whole at offset " << at;
    at += found->size();
    blocks.erase(found);
  }
}

TEST(SharedDatabase, AppendsStartedTogetherTakeTurns) {
  // Enough records that the runs overlap: each takes tens of milliseconds natively.
  constexpr int records = 50000;
  std::string old_db;
  {
    temp_dir earlier;
    write_file(earlier / "LOG1.ZQ", station_log(9, 3));
    write_file(earlier / "ALLJA.TXT", two_areas::text());
    run_options options;
    options.env["TMP"] = earlier.path();
    ASSERT_EQ(run_logxfer(earlier.path(), append_args(1), options).status, 0);
    old_db = read_file(earlier / "MOULOG.DBF");
  }
  const std::string old_records = old_db.substr(hamlog_header_length, 3 * hamlog_record_size);
  std::vector<std::string> logs;
  // Each run on its own: appending to a database that is there, and creating one.
  std::vector<alone> appending, creating;
  for (int run = 1; run <= 3; ++run) {
    logs.push_back(station_log(run, records));
    appending.push_back(run_alone(logs.back(), old_db));
    creating.push_back(run_alone(logs.back(), ""));
  }

  struct {
    int runs;
    bool existing;
  } cases[] = {{2, true}, {3, true}, {2, false}, {3, false}};
  // The creation is a short moment at the start of each run: the runs that find no database
  // are started together a few times over.
  constexpr int rounds = 3;
  for (const auto& c : cases) {
    for (int round = 1; round <= rounds; ++round) {
      SCOPED_TRACE(::testing::Message()
                   << c.runs << " runs, " << (c.existing ? "an existing database" : "none")
                   << ", round " << round);
      temp_dir dir;
      write_file(dir / "ALLJA.TXT", two_areas::text());
      for (int run = 1; run <= c.runs; ++run) {
        write_file(dir / ("LOG" + std::to_string(run) + ".ZQ"), logs[run - 1]);
      }
      if (c.existing) write_file(dir / "MOULOG.DBF", old_db);
      run_options options;
      options.env["TMP"] = dir.path();
      const std::vector<run_result> results = run_together(dir.path(), c.runs, options);
      // Where there was no database one run creates it; every other run shows what it shows
      // when the database is there.
      std::vector<std::string> blocks;
      int created = 0;
      for (int run = 1; run <= c.runs; ++run) {
        const run_result& r = results[run - 1];
        EXPECT_EQ(r.status, 0) << "run " << run << "\n" << r.err;
        const bool creator = !c.existing && r.err == creating[run - 1].err;
        created += creator;
        if (!creator) {
          EXPECT_EQ(r.err, appending[run - 1].err) << "run " << run;
        }
        blocks.push_back(appending[run - 1].records);
      }
      EXPECT_EQ(created, c.existing ? 0 : 1);
      expect_every_block_once(read_file(dir / "MOULOG.DBF"), c.existing ? old_records : "", blocks);
    }
  }
}

class LockedDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(dir / "LOG1.ZQ", log);
    write_file(dir / "ALLJA.TXT", two_areas::text());
    temp_dir earlier;
    write_file(earlier / "LOG1.ZQ", station_log(9, 2));
    write_file(earlier / "ALLJA.TXT", two_areas::text());
    options.env["TMP"] = dir.path();
    run_options there = options;
    there.env["TMP"] = earlier.path();
    ASSERT_EQ(run_logxfer(earlier.path(), append_args(1), there).status, 0);
    old_db = read_file(earlier / "MOULOG.DBF");
    write_file(dir / "MOULOG.DBF", old_db);
  }

  using clock = std::chrono::steady_clock;
  const std::string log = station_log(1, 3);
  temp_dir dir;
  run_options options;
  std::string old_db;
};

// The run waits while the lock is held, shows nothing of it, and appends once it is let go.
TEST_F(LockedDatabase, RunWaitsForTheLockAndGoesOnWhenItIsReleased) {
  const alone reference = run_alone(log, old_db);
  held_lock lock(dir / "MOULOG.DBF");
  std::atomic<bool> ended = false;
  run_result r;
  std::thread run([&] {
    r = run_logxfer(dir.path(), append_args(1), options);
    ended = true;
  });
  const auto held_for = std::chrono::milliseconds(1500);
  std::this_thread::sleep_for(held_for);
  EXPECT_FALSE(ended) << "the run did not wait for the lock";
  EXPECT_EQ(read_file(dir / "MOULOG.DBF"), old_db) << "the database changed under the lock";
  lock.release();
  run.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, reference.err);
  expect_every_block_once(read_file(dir / "MOULOG.DBF"),
                          old_db.substr(hamlog_header_length, 2 * hamlog_record_size),
                          {reference.records});
}

// With the limit shortened (the tests' own variable), the run gives up: "Can't open " and the
// database, after the table's lines; nothing written.
TEST_F(LockedDatabase, RunGivesUpAfterTheLimit) {
  options.env["LOGXFER_TEST_LOCK_WAIT_MS"] = "300";
  const alone reference = run_alone(log, old_db);
  held_lock lock(dir / "MOULOG.DBF");
  const auto started = clock::now();
  const run_result r = run_logxfer(dir.path(), append_args(1), options);
  const auto took = clock::now() - started;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, reference.err.substr(0, reference.err.find("\x1b[42m Append:")) +
                       usage("Can't open ", "MOULOG.DBF"));
  EXPECT_GE(took, std::chrono::milliseconds(300));
  EXPECT_EQ(read_file(dir / "MOULOG.DBF"), old_db);
}

// Another run has just made the database and holds its lock, the file still empty: the run
// waits for the lock and appends behind the template that run wrote, as if the database had been
// there, without a "Create:" line.
TEST_F(LockedDatabase, EmptyFileThatItsCreatorHoldsIsWaitedFor) {
  // The template as its creator writes it: the header of an empty database, dated 92-05-03.
  std::string empty_template = old_db.substr(0, hamlog_header_length) + "\x1a";
  empty_template.replace(1, 7, std::string("\x5c\x05\x03\0\0\0\0", 7));
  const alone reference = run_alone(log, empty_template);
  write_file(dir / "MOULOG.DBF", "");
  run_result r;
  {
    held_lock lock(dir / "MOULOG.DBF");
    std::thread run([&] { r = run_logxfer(dir.path(), append_args(1), options); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::ofstream(dir / "MOULOG.DBF", std::ios::binary | std::ios::app) << empty_template;
    lock.release();
    run.join();
  }
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, reference.err);
  expect_every_block_once(read_file(dir / "MOULOG.DBF"), "", {reference.records});
}

// An empty file that stays empty longer than a creator takes to fill it is what a creator killed
// before it wrote the template leaves: the run fills it as a new database, with the "Create:"
// line, and writes what it writes where there was none.
TEST_F(LockedDatabase, EmptyFileThatNoRunHoldsIsFilledAsANewDatabase) {
  temp_dir fresh;
  write_file(fresh / "LOG1.ZQ", log);
  write_file(fresh / "ALLJA.TXT", two_areas::text());
  run_options there = options;
  there.env["TMP"] = fresh.path();
  const run_result reference = run_logxfer(fresh.path(), append_args(1), there);
  ASSERT_EQ(reference.status, 0);
  write_file(dir / "MOULOG.DBF", "");
  const run_result r = run_logxfer(dir.path(), append_args(1), options);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, reference.err);
  EXPECT_EQ(read_file(dir / "MOULOG.DBF"), read_file(fresh / "MOULOG.DBF"));
}

// A run that made the database and failed removes it while it still holds the lock. The run
// that waited for the lock must not append to the removed file: it finds none at the path and
// creates the database itself.
TEST_F(LockedDatabase, DatabaseRemovedWhileTheRunWaitsIsMadeAgain) {
  const alone reference = run_alone(log, "");
  run_result r;
  {
    held_lock lock(dir / "MOULOG.DBF");
    std::thread run([&] { r = run_logxfer(dir.path(), append_args(1), options); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    std::filesystem::remove(dir / "MOULOG.DBF");
    lock.release();
    run.join();
  }
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, reference.err);
  ASSERT_TRUE(file_exists(dir / "MOULOG.DBF")) << "the records went into the removed file";
  expect_every_block_once(read_file(dir / "MOULOG.DBF"), "", {reference.records});
}

}  // namespace
}  // namespace logxfer::testing
