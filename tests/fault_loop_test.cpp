// SPDX-License-Identifier: MIT
// Whole runs with every file operation made to fail in turn: operation N alone, and every
// operation from N on, for N = 1, 2, 3 ... until a run completes without reaching N.
//
// Operation numbers are not fixed (the error stream is written out on a timer while counters
// run), so nothing here expects a given outcome of a given N. Every run must instead end in one
// of the outcomes a failure may have, and leave the files in a state a failure may leave:
//   - status 1 with a message of the catalogue naming the right file, shown at the step of the
//     run where that file is worked on;
//   - status 0 with every output complete, when the failed operation is one whose failure the
//     program does not report: a write of the error stream, the close of a file it only read;
//   - status 255, every output complete, when the last write of the error stream failed;
//   - the station log and the area table never change; LOGXFER.ERR holds whole lines only;
//     standard output holds the start of the complete run's output;
//   - a run that fails one operation leaves the database byte for byte as it found it, or not
//     there when there was none; only a failing final close, which comes after the header is
//     written, leaves it as the complete run does;
//   - when every operation from N on fails, putting the database back fails too: it keeps its
//     old header (count and date) and old records, whatever follows them; a database this run
//     set out to create is not there, or holds the whole template header. A part-created file
//     stays only when its removal failed as well, and the next run refuses it untouched;
//   - the new area text file is complete or not there (a cut one only when its removal failed
//     as well);
//   - after a failed append, a run without faults gives a database whose counted records are the
//     old ones and this log's, intact.
// When every operation from N on fails, the usage text cannot reach the error stream either:
// such runs are held to the status, the files and an error stream that is the start of the
// complete run's. Their message is the one of the first reported failure, which the runs that
// fail one operation show.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

#include "database_bytes.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "in_process_run.h"
#include "station_logs.h"
#include "two_areas.h"

namespace logxfer::testing {
namespace {

using fixtures::make_log_record;

enum class table_form { ordered_text, unordered_text, unordered_dbase };

struct scenario {
  const char* name;
  int arguments;  // 1 to 4: the mode
  table_form table;
  bool database_exists;
  int records;                     // contacts in the station log; every seventh is empty
  std::set<int> long_calls;        // contacts whose call sign runs into the seventh character
  std::set<std::string> outcomes;  // what the runs that fail one operation end with, together
};

void PrintTo(const scenario& s, std::ostream* os) { *os << s.name; }

// Where two files part, for a failure message that does not dump both.
std::string difference(const std::string& got, const std::string& expected) {
  std::size_t at = 0;
  while (at < got.size() && at < expected.size() && got[at] == expected[at]) ++at;
  return "they differ from byte " + std::to_string(at) + " on; sizes " +
         std::to_string(got.size()) + " and " + std::to_string(expected.size());
}

// What becomes of one run: "status 0", "status 255", or the message and which file it names.
const char* const completes = "status 0";
const char* const last_write_lost = "status 255";

std::string station_log(int records, const std::set<int>& long_calls) {
  static const char* const areas[] = {"100101", "100102", "999999"};
  return fixtures::make_station_log(records, [&](std::size_t k) {
    const int i = static_cast<int>(k) + 1;
    fixtures::log_fields f = sample_contact(
        i % 7 == 0 ? 0 : i, numbered(long_calls.count(i) ? "JX%04dLONG" : "JX%04d", i));
    f.area_code = areas[i % 3];
    return f;
  });
}

std::string table_bytes(table_form form) {
  switch (form) {
    case table_form::ordered_text:
      return two_areas::text();
    case table_form::unordered_text:
      return two_areas::unordered_text();
    case table_form::unordered_dbase:
      return two_areas::unordered_dbase();
  }
  return {};
}

bool starts_with(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// True when got is full with one piece of it, possibly empty, left out: what the error stream
// shows when one of its writes was lost.
bool one_piece_missing(const std::string& got, const std::string& full) {
  if (got.size() > full.size()) return false;
  std::size_t common = 0;
  while (common < got.size() && got[common] == full[common]) ++common;
  const std::size_t rest = got.size() - common;
  return got.compare(common, rest, full, full.size() - rest, rest) == 0;
}

// The label of the last status line in a transcript ("Read:", "Append:" ...), or "" when it
// shows none.
std::string last_label(const std::string& transcript) {
  std::size_t at = std::string::npos;
  for (const char* colour : {"\x1b[42m ", "\x1b[45m "}) {
    const std::size_t found = transcript.rfind(colour);
    if (found != std::string::npos && (at == std::string::npos || found > at)) at = found;
  }
  if (at == std::string::npos) return "";
  const std::size_t start = at + 6;
  return transcript.substr(start, transcript.find(':', start) + 1 - start);
}

// Two databases alike but for the date of last update.
bool same_but_date(std::string a, std::string b) {
  if (a.size() < 4 || b.size() < 4) return a == b;
  a.replace(1, 3, "___");
  b.replace(1, 3, "___");
  return a == b;
}

// The files and streams of one complete run.
struct outputs {
  std::string err;
  std::string out;
  std::optional<std::string> db;
  std::optional<std::string> new_text;
  std::string long_calls;
};

// One candidate message: the catalogue's text, the file it names, and the status lines after
// which it may come.
struct candidate {
  std::string message;
  std::string name;
  std::string key;
  std::set<std::string> stages;
  bool before_db = false;        // raised before the database is opened
  bool before_new_text = false;  // raised before the new area text file is opened
};

class FaultLoop : public ::testing::TestWithParam<scenario> {
 protected:
  void SetUp() override {
    const scenario& s = GetParam();
    std::filesystem::create_directory(dir / "tmp");
    if (const char* old = std::getenv("TMP")) old_tmp_ = old;
    setenv("TMP", (dir / "tmp").c_str(), 1);
    // Nothing else holds the database's lock here: a run that must try the file again gives up
    // at once instead of waiting for one.
    setenv("LOGXFER_TEST_LOCK_WAIT_MS", "0", 1);

    log_path = dir / "LOG.ZQ";
    table_path = dir / (s.table == table_form::unordered_dbase ? "ALLJA.DBF" : "ALLJA.TXT");
    db_path = dir / "MOULOG.DBF";
    new_path = dir / "NEW.TXT";
    err_log_path = dir / "tmp/LOGXFER.ERR";
    log = station_log(s.records, s.long_calls);
    table = table_bytes(s.table);
    const std::string all[] = {log_path, table_path, db_path, new_path};
    args.assign(all, all + s.arguments);

    if (s.database_exists) old_db = earlier_database();
    old_records = old_db ? count_of(*old_db) : 0;
    lay_out_files();
    const in_process_result clean = runner.run(args);
    ASSERT_EQ(clean.status, 0) << clean.err;
    complete = current_outputs(clean);
    ASSERT_GT(complete.long_calls.size(), seed.size()) << "the log has long call signs";
    if (complete.db) {
      ASSERT_EQ(count_of(*complete.db), old_records + new_records());
      new_block = complete.db->substr(hamlog_header_length + hamlog_record_size * old_records,
                                      hamlog_record_size * new_records());
    }
    build_catalogue();
  }

  void TearDown() override {
    unsetenv("LOGXFER_TEST_LOCK_WAIT_MS");
    if (old_tmp_) {
      setenv("TMP", old_tmp_->c_str(), 1);
    } else {
      unsetenv("TMP");
    }
  }

  int new_records() const {
    int n = 0;
    for (int i = 1; i <= GetParam().records; ++i) n += i % 7 != 0;
    return n;
  }

  // A database of three records from an earlier run, dated unlike today and the template.
  std::string earlier_database() {
    const std::string earlier_log = dir / "EARLIER.ZQ";
    replace_file(earlier_log, station_log(3, {}));
    replace_file(table_path, table);
    std::filesystem::remove(db_path);
    const in_process_result r = runner.run({earlier_log, table_path, db_path});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string db = read_file_if_there(db_path);
    db.replace(1, 3, "\x5b\x02\x0e");
    std::filesystem::remove(earlier_log);
    return db;
  }

  void lay_out_files() {
    replace_file(log_path, log);
    replace_file(table_path, table);
    std::filesystem::remove(new_path);
    if (old_db) {
      replace_file(db_path, *old_db);
    } else {
      std::filesystem::remove(db_path);
    }
    replace_file(err_log_path, seed);
  }

  outputs current_outputs(const in_process_result& r) const {
    outputs o{r.err, r.out, std::nullopt, std::nullopt, read_file_if_there(err_log_path)};
    if (std::filesystem::exists(db_path)) o.db = read_file_if_there(db_path);
    if (std::filesystem::exists(new_path)) o.new_text = read_file_if_there(new_path);
    return o;
  }

  std::string symbolic(const std::string& name) const {
    if (name == log_path) return "LOG";
    if (name == table_path) return "TABLE";
    if (name == db_path) return "DB";
    if (name == new_path) return "NEW";
    if (name == err_log_path) return "ERR";
    return name;
  }

  // The catalogue's messages this run can show, each after the status lines where it belongs.
  void build_catalogue() {
    const scenario& s = GetParam();
    const std::string loop = last_label(complete.err);
    std::string table_done = loop;
    if (s.arguments >= 3) {
      const std::size_t label = complete.err.find(s.database_exists ? "Append:" : "Create:");
      table_done = last_label(complete.err.substr(0, complete.err.rfind("\x1b[", label)));
    }
    enum { in_loop, before_db, before_new_text };
    auto add = [&](const std::string& message, const std::string& name,
                   std::set<std::string> stages, int when = in_loop) {
      catalogue.push_back({message, name, message + "|" + symbolic(name), std::move(stages),
                           when != in_loop, when == before_new_text});
    };
    add("Can't open input file => ", log_path, {""}, before_new_text);
    add("Can't read input file => ", log_path, {loop});
    if (s.arguments >= 2) {
      add("Can't open ", table_path, {"Read:"}, before_new_text);
      add("Can't read ", table_path, {"Read:"}, before_new_text);
      add("Can't open ", err_log_path, {loop});
      add("Can't write ", err_log_path, {loop});
      add("File close error ", err_log_path, {loop});
    }
    if (s.arguments <= 2) add("Can't write ", "standard output", {loop});
    if (s.arguments >= 3) {
      add("Can't create ", db_path, {"Create:"});
      add("Can't open ", db_path, {"Create:", table_done});
      add("File write err", "", {"Create:", table_done, "Append:"});
    }
    if (s.arguments == 4) {
      add("Can't open ", new_path, {"Write:"}, before_db);
      add("File write err", new_path, {"Write:"}, before_db);
    }
  }

  // The message a run that failed one operation ended with; the transcript before it is left in
  // shown.
  const candidate* message_of(const in_process_result& r, std::string& shown) const {
    for (const candidate& c : catalogue) {
      const std::string text = usage(c.message, c.name);
      if (r.err.size() >= text.size() &&
          r.err.compare(r.err.size() - text.size(), text.size(), text) == 0) {
        shown = r.err.substr(0, r.err.size() - text.size());
        return &c;
      }
    }
    return nullptr;
  }

  // The error stream before a message: the complete run's up to some point, or, when the
  // existing database could not be opened, that and then the "Create:" line.
  bool shown_as_complete_run_begins(const std::string& shown) const {
    if (starts_with(complete.err, shown)) return true;
    const std::string create_line = dos("\x1b[45m Create: " + db_path + " \x1b[m\n\n");
    return old_db && shown.size() >= create_line.size() &&
           shown.compare(shown.size() - create_line.size(), create_line.size(), create_line) == 0 &&
           starts_with(complete.err, shown.substr(0, shown.size() - create_line.size()));
  }

  void expect_inputs_untouched() const {
    EXPECT_EQ(read_file_if_there(log_path), log) << "the station log changed";
    EXPECT_EQ(read_file_if_there(table_path), table) << "the area table changed";
  }

  // LOGXFER.ERR: what it held, then the first lines of those the complete run adds, each whole.
  void expect_whole_long_call_lines() const {
    const std::string now = read_file_if_there(err_log_path);
    ASSERT_TRUE(starts_with(complete.long_calls, now)) << "LOGXFER.ERR holds " << now;
    ASSERT_GE(now.size(), seed.size());
    EXPECT_TRUE(now.size() == seed.size() || now.compare(now.size() - 2, 2, "\r\n") == 0)
        << "a cut line in LOGXFER.ERR: " << now;
  }

  // Every record already written, on standard output or into the database file (counted or
  // not yet), has the line of its long call sign in LOGXFER.ERR: what a reader finds, or a run
  // killed at this moment leaves. When every operation from N on fails, the files stand as they
  // did at operation N.
  void expect_long_calls_of_written_records(const in_process_result& r) const {
    const scenario& s = GetParam();
    std::size_t written = 0;
    if (s.arguments == 2) {
      for (std::size_t at = 0; (at = r.out.find("\r\n", at)) != std::string::npos; at += 2) {
        ++written;
      }
    } else if (std::filesystem::exists(db_path)) {
      const std::size_t size = read_file_if_there(db_path).size();
      const std::size_t kept = hamlog_header_length + hamlog_record_size * old_records;
      if (size > kept) written = (size - kept) / hamlog_record_size;
    }
    std::size_t needed = 0, seen = 0;
    for (int i = 1; i <= s.records && seen < written; ++i) {
      if (i % 7 == 0) continue;
      ++seen;
      needed += s.long_calls.count(i);
    }
    const std::string now = read_file_if_there(err_log_path);
    const std::size_t logged = (now.size() - seed.size()) / 12;  // "JX0002LONG" and CR LF
    EXPECT_GE(logged, needed) << written << " records written, " << logged
                              << " long call signs logged";
  }

  void expect_complete_outputs(const in_process_result& r) const {
    const outputs now = current_outputs(r);
    EXPECT_EQ(now.out, complete.out);
    EXPECT_EQ(now.long_calls, complete.long_calls);
    EXPECT_EQ(now.new_text, complete.new_text);
    ASSERT_EQ(now.db.has_value(), complete.db.has_value());
    if (now.db) {
      EXPECT_TRUE(same_but_date(*now.db, *complete.db))
          << "the database differs: " << difference(*now.db, *complete.db);
      const std::string date = now.db->substr(1, 3);
      EXPECT_TRUE(date == today_stamp() || date == complete.db->substr(1, 3));
    }
  }

  // The database after a failed run: as the complete run leaves it, or else as it was found
  // (not there when it was not there before). When the putting back failed as well, the state
  // it had with anything behind its counted records; a part-created file can stay only when its
  // removal failed.
  enum class db_state { absent, unchanged_header, finished, part_created };
  db_state expect_database_after_failure(bool onward) const {
    if (!std::filesystem::exists(db_path)) {
      EXPECT_FALSE(old_db.has_value()) << "an existing database was removed";
      return db_state::absent;
    }
    const std::string db = read_file_if_there(db_path);
    if (same_but_date(db, *complete.db)) return db_state::finished;
    if (!onward) {
      EXPECT_TRUE(old_db.has_value()) << "a database this run created was left behind";
      if (old_db) {
        EXPECT_TRUE(db == *old_db)
            << "a failed run changed the database: " << difference(db, *old_db);
      }
      return db_state::unchanged_header;
    }
    const std::string before = old_db ? *old_db : template_bytes;
    const std::size_t kept = hamlog_header_length + hamlog_record_size * old_records;
    if (!old_db && db.size() < kept) {
      EXPECT_TRUE(onward) << "a part-created database was left behind";
      EXPECT_TRUE(starts_with(before, db)) << "a part-created database holds other bytes";
      return db_state::part_created;
    }
    EXPECT_GE(db.size(), before.size()) << "the database was shortened";
    EXPECT_TRUE(db.compare(0, kept, before, 0, kept) == 0)
        << "the header or the old records changed in a failed run: " << difference(db, before);
    return db_state::unchanged_header;
  }

  void expect_new_text_after_failure(bool onward) const {
    if (!std::filesystem::exists(new_path)) return;
    const std::string now = read_file_if_there(new_path);
    if (now == complete.new_text) return;
    EXPECT_TRUE(onward) << "a cut new area text file of " << now.size() << " bytes stayed";
    EXPECT_TRUE(complete.new_text && starts_with(*complete.new_text, now));
  }

  // A run without faults after the failed one: the database's counted records are then the
  // old ones followed by this log's, once or, when the failed run had finished the file, twice.
  // A part-created file that is empty is filled as a new database; one with a cut template is
  // refused untouched.
  void expect_recovery(db_state state) {
    const std::string before = std::filesystem::exists(db_path) ? read_file_if_there(db_path) : "";
    const in_process_result r = runner.run(args);
    const std::string db = read_file_if_there(db_path);
    if (state == db_state::part_created && !before.empty()) {
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(r.err.ends_with(usage("Not a HAMLOG database ", db_path))) << r.err;
      EXPECT_EQ(db, before) << "a refused file was changed";
      return;
    }
    ASSERT_EQ(r.status, 0) << r.err;
    const std::uint32_t counted = count_of(db);
    const std::uint32_t runs = (counted - old_records) / new_records();
    EXPECT_EQ(counted, old_records + runs * new_records());
    EXPECT_EQ(runs, state == db_state::finished ? 2u : 1u);
    ASSERT_GE(db.size(), hamlog_header_length + hamlog_record_size * counted + 1);
    // Only the date and the count change in the header.
    EXPECT_EQ(db[0], complete.db->at(0));
    EXPECT_TRUE(
        db.compare(8, hamlog_header_length - 8, *complete.db, 8, hamlog_header_length - 8) == 0);
    if (old_db) {
      EXPECT_TRUE(db.compare(hamlog_header_length, hamlog_record_size * old_records, *old_db,
                             hamlog_header_length, hamlog_record_size * old_records) == 0)
          << "the old records are damaged";
    }
    for (std::uint32_t k = 0; k < runs; ++k) {
      const std::size_t at =
          hamlog_header_length + hamlog_record_size * (old_records + k * new_records());
      EXPECT_TRUE(db.compare(at, new_block.size(), new_block) == 0)
          << "the records of run " << k + 1 << " are damaged";
    }
    EXPECT_EQ(db[hamlog_header_length + hamlog_record_size * counted], '\x1a');
    EXPECT_EQ(read_file_if_there(new_path), complete.new_text.value_or(""));
  }

  // Checks one run that failed operation n (and, when onward, every one after it); returns
  // what it ended with.
  std::string check_run(const in_process_result& r, long n, bool onward) {
    expect_inputs_untouched();
    expect_whole_long_call_lines();
    expect_long_calls_of_written_records(r);
    EXPECT_TRUE(starts_with(complete.out, r.out)) << "standard output is not the complete "
                                                     "run's output up to some point";
    if (r.status == 0) {
      EXPECT_FALSE(onward) << "a run whose last write failed ended with status 0";
      expect_complete_outputs(r);
      EXPECT_TRUE(one_piece_missing(r.err, complete.err)) << difference(r.err, complete.err);
      return completes;
    }
    if (r.status == 255) {
      expect_complete_outputs(r);
      EXPECT_LT(r.err.size(), complete.err.size());
      EXPECT_TRUE(starts_with(complete.err, r.err)) << r.err;
      if (!onward) {
        EXPECT_EQ(r.ops_seen, n) << "status 255 but the last write went through";
      }
      return last_write_lost;
    }
    EXPECT_EQ(r.status, 1);
    std::string key = "status 1";
    std::string shown = r.err;
    if (onward) {
      EXPECT_TRUE(starts_with(complete.err, r.err)) << r.err;
    } else {
      const candidate* c = message_of(r, shown);
      if (c == nullptr) {
        ADD_FAILURE() << "no message of the catalogue with its name ends\n" << r.err;
        return "no message";
      }
      key = c->key;
      EXPECT_TRUE(shown_as_complete_run_begins(shown)) << shown;
      if (!starts_with(complete.err, shown)) {
        EXPECT_EQ(key, "Can't create |DB") << "an existing database went to be created";
      }
      EXPECT_TRUE(c->stages.count(last_label(shown)))
          << key << " after the status line " << last_label(shown);
      // A run that fails before it reaches a file leaves that file as it was.
      if (c->before_db) {
        EXPECT_EQ(std::filesystem::exists(db_path), old_db.has_value());
        if (old_db) {
          EXPECT_EQ(read_file_if_there(db_path), *old_db);
        }
      }
      if (c->before_new_text) {
        EXPECT_FALSE(std::filesystem::exists(new_path));
      }
    }
    if (GetParam().arguments >= 3) {
      const db_state state = expect_database_after_failure(onward);
      if (state == db_state::finished && !onward) {
        EXPECT_EQ(key, "File write err|") << "the database was finished by a failed run";
        EXPECT_EQ(shown + dos("\x1b[>5l\n"), complete.err)
            << "a finished database, yet the run failed before finishing it";
      }
      expect_new_text_after_failure(onward);
      expect_recovery(state);
    }
    return key;
  }

  temp_dir dir;
  in_process_runner runner{dir.path()};
  std::vector<std::string> args;
  std::string log_path, table_path, db_path, new_path, err_log_path;
  std::string log, table;
  const std::string seed = "JX0000SEED\r\n";
  std::optional<std::string> old_db;
  std::uint32_t old_records = 0;
  outputs complete;
  std::string new_block;
  std::vector<candidate> catalogue;

 private:
  std::optional<std::string> old_tmp_;
};

TEST_P(FaultLoop, EveryOperationFailsOnceAndFromThereOn) {
  for (bool onward : {false, true}) {
    SCOPED_TRACE(onward ? "every operation from N on fails" : "operation N alone fails");
    std::set<std::string> seen;
    long n = 1;
    for (; n < 10000; ++n) {
      SCOPED_TRACE(::testing::Message() << "N = " << n);
      lay_out_files();
      const in_process_result r = runner.run(args, {.fail_at = n, .fail_onward = onward});
      if (r.ops_seen < n) {
        // The run completed without reaching N.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, complete.err);
        expect_complete_outputs(r);
        break;
      }
      seen.insert(check_run(r, n, onward));
      if (::testing::Test::HasFatalFailure()) return;
    }
    EXPECT_GT(n, 5) << "the run made hardly any file operations";
    if (onward) {
      EXPECT_EQ(seen, (std::set<std::string>{"status 1", last_write_lost}));
    } else {
      EXPECT_EQ(seen, GetParam().outcomes);
    }
  }
}

const std::set<std::string> append_outcomes = {
    completes,
    last_write_lost,
    "Can't open input file => |LOG",
    "Can't read input file => |LOG",
    "Can't open |TABLE",
    "Can't read |TABLE",
    "Can't open |ERR",
    "Can't write |ERR",
    "File close error |ERR",
    "Can't create |DB",
    "Can't open |DB",
    "File write err|",
};

std::set<std::string> with(std::set<std::string> outcomes,
                           std::initializer_list<const char*> more) {
  outcomes.insert(more.begin(), more.end());
  return outcomes;
}

const std::set<std::string> rewrite_outcomes =
    with(append_outcomes, {"Can't open |NEW", "File write err|NEW"});

INSTANTIATE_TEST_SUITE_P(
    WholeRuns, FaultLoop,
    ::testing::Values(
        scenario{"AppendCreatingTheDatabase",
                 3,
                 table_form::ordered_text,
                 false,
                 6,
                 {2, 5},
                 append_outcomes},
        // More records than a block of the database holds, so records reach the file mid-run.
        scenario{"AppendToADatabaseWithRecords",
                 3,
                 table_form::ordered_text,
                 true,
                 620,
                 {2, 260, 519},
                 append_outcomes},
        scenario{"AppendAndRewriteUnorderedText",
                 4,
                 table_form::unordered_text,
                 true,
                 6,
                 {3},
                 rewrite_outcomes},
        scenario{"AppendAndRewriteDbaseTable",
                 4,
                 table_form::unordered_dbase,
                 false,
                 6,
                 {3},
                 rewrite_outcomes},
        // More lines than standard output holds, so they reach it mid-run.
        scenario{"HamlogTextWithLongCalls",
                 2,
                 table_form::ordered_text,
                 false,
                 620,
                 {2, 250, 499},
                 {completes, last_write_lost, "Can't open input file => |LOG",
                  "Can't read input file => |LOG", "Can't open |TABLE", "Can't read |TABLE",
                  "Can't open |ERR", "Can't write |ERR", "File close error |ERR",
                  "Can't write |standard output"}}),
    [](const ::testing::TestParamInfo<scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace logxfer::testing
