// SPDX-License-Identifier: MIT
// --confirm as whole runs inside the test process: the bytes it changes in a database and in a
// HAMLOG CSV, the dry run, its refusals, and every file operation of an update made to fail in
// turn, once and from there on, with the next run's view of the database checked each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "database_bytes.h"
#include "dbase/dbase_header.h"
#include "hamlog/hamlog_fields.h"
#include "hamlog/hamlog_template.h"
#include "in_process_run.h"

namespace logxfer::testing {
namespace {

std::string tag(std::string_view name, std::string_view value) {
  return "<" + std::string(name) + ":" + std::to_string(value.size()) + ">" + std::string(value);
}

// A record of an ADIF log: call, date, time (UTC), band, mode, then any further fields.
std::string qso(std::string_view call, std::string_view date, std::string_view time,
                std::string_view band, std::string_view mode, std::string_view more = "") {
  return tag("CALL", call) + tag("QSO_DATE", date) + tag("TIME_ON", time) + tag("BAND", band) +
         tag("MODE", mode) + std::string(more) + "<EOR>\n";
}

// The log the database is made of: twelve contacts on 40m CW, ten minutes apart, of six
// stations; the third has its card already (QSL_RCVD Y gives its received mark).
std::string logged() {
  std::string file = "<EOH>\n";
  for (int i = 0; i < 12; ++i) {
    const std::string time = std::to_string(1000 + i / 6 * 100 + i % 6 * 10);
    file += qso("JA" + std::to_string(i % 6) + "AAA", "20240101", time, "40m", "CW",
                i == 2 ? tag("QSL_RCVD", "Y") : "");
  }
  return file;
}

// A LoTW report: five confirmations, of which one is of the already marked record, one of no
// record, and one of a contact that two records lie near.
std::string lotw_report() {
  std::string file =
      "ARRL Logbook of the World Status Report\n" + tag("PROGRAMID", "LoTW") + "\n<eoh>\n";
  const auto confirmed = [](std::string_view call, std::string_view time, std::string_view group) {
    return qso(call, "20240101", time, "40M", "CW",
               tag("APP_LoTW_MODEGROUP", group) + tag("QSL_RCVD", "Y"));
  };
  file += confirmed("JA0AAA", "100100", "CW");    // record 1
  file += confirmed("JA2AAA", "102000", "CW");    // record 3, marked already
  file += confirmed("JA9ZZZ", "100000", "CW");    // none
  file += confirmed("JA1AAA/1", "104000", "CW");  // records 2 (10:10) and 8 (11:10): 2 nearer
  file += confirmed("JA5AAA", "115000", "CW");    // record 12
  file += qso("JA4AAA", "20240101", "114000", "40M", "CW", tag("QSL_RCVD", "N"));
  return file;
}

constexpr std::size_t rcv_offset = hamlog_field_place("RCV").offset;

char mark_of_record(const std::string& db, std::uint32_t number) {
  return db[hamlog_header_length + (number - 1) * hamlog_record_size + rcv_offset];
}

class ConfirmRun : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir / "run");
    write_file(dir / "run/LOG.adi", logged());
    ASSERT_EQ(runner.run({"--append", dir / "run/LOG.adi", db, "--dupes", "0"}).status, 0);
    std::filesystem::remove(dir / "run/LOG.adi");
    // An old date of last update, so that the update's new one shows.
    std::string bytes = read_file(db);
    bytes.replace(dbase_date_offset, 3, "\x5c\x05\x03");
    replace_file(db, bytes);
    before = bytes;
    write_file(report_in, lotw_report());
  }

  temp_dir dir;
  in_process_runner runner{dir.path()};
  const std::string db = dir / "run/M.DBF";
  const std::string report_in = dir / "run/lotw.adi";
  const std::string report_out = dir / "run/r.csv";
  std::string before;
};

TEST_F(ConfirmRun, SetsTheMarksOfTheRecordsFoundAndTheDateAndNothingElse) {
  const in_process_result r = runner.run({"--confirm", report_in, db, "--report", report_out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "logxfer: 3 confirmed, 1 already, 1 unmatched, 1 ambiguous: " + db +
                       " updated; 1 record of " + report_in + " confirming nothing\n");
  const std::string after = read_file(db);
  ASSERT_EQ(after.size(), before.size());
  std::set<std::size_t> changed;
  for (std::size_t i = 0; i < after.size(); ++i) {
    if (after[i] != before[i]) changed.insert(i);
  }
  const auto rcv = [](std::uint32_t n) {
    return hamlog_header_length + (n - 1) * hamlog_record_size + rcv_offset;
  };
  EXPECT_EQ(changed, (std::set<std::size_t>{1, 2, 3, rcv(1), rcv(2), rcv(12)}));
  EXPECT_EQ(after.substr(1, 3), today_stamp());
  EXPECT_EQ(mark_of_record(after, 1), 'L');
  EXPECT_EQ(mark_of_record(after, 3), '*');  // kept
  EXPECT_FALSE(file_exists(db + ".undo"));
  EXPECT_EQ(read_file(report_out),
            "number,call,date,time,what\r\n"
            "1,JA0AAA,2024-01-01,10:01,marked record 1 L\r\n"
            "2,JA2AAA,2024-01-01,10:20,already: record 3\r\n"
            "3,JA9ZZZ,2024-01-01,10:00,no record\r\n"
            "4,JA1AAA/1,2024-01-01,10:40,several records: 2 8; marked record 2 L\r\n"
            "5,JA5AAA,2024-01-01,11:50,marked record 12 L\r\n");

  // A second run finds them all marked and writes nothing, not even the date.
  replace_file(db, before);
  ASSERT_EQ(runner.run({"--confirm", report_in, db, "--mark", "*"}).status, 0);
  const std::string starred = read_file(db);
  EXPECT_EQ(mark_of_record(starred, 12), '*');
  const in_process_result again = runner.run({"--confirm", report_in, db});
  EXPECT_EQ(again.status, 0);
  EXPECT_NE(again.err.find("0 confirmed, 4 already, 1 unmatched"), std::string::npos) << again.err;
  EXPECT_EQ(read_file(db), starred);
}

TEST_F(ConfirmRun, EachRecordIsConfirmedOnce) {
  // The same confirmation twice, and an eQSL card of the same contact: one mark, the rest
  // "already".
  const std::string one = qso("JA0AAA", "20240101", "1000", "40m", "CW", tag("QSL_RCVD", "Y"));
  write_file(report_in,
             "<EOH>" + one + one +
                 qso("JA0AAA", "20240101", "1000", "40m", "CW", tag("EQSL_QSL_RCVD", "Y")));
  const in_process_result r = runner.run({"--confirm", report_in, db, "--report", report_out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("1 confirmed, 2 already"), std::string::npos) << r.err;
  EXPECT_EQ(mark_of_record(read_file(db), 1), '*');  // a card's own mark
}

TEST_F(ConfirmRun, EqslInboxMarksEveryCardWithE) {
  write_file(report_in, tag("PROGRAMID", "eQSL.cc DownloadInBox") + "<EOH>" +
                            qso("JA0AAA", "20240101", "1005", "40m", "CW",
                                tag("QSL_SENT", "Y") + tag("QSL_SENT_VIA", "E")));
  ASSERT_EQ(runner.run({"--confirm", report_in, db}).status, 0);
  EXPECT_EQ(mark_of_record(read_file(db), 1), 'E');
}

TEST_F(ConfirmRun, DryRunWritesNothing) {
  const in_process_result r =
      runner.run({"--confirm", report_in, db, "--dry-run", "--report", report_out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("3 confirmed, 1 already, 1 unmatched, 1 ambiguous: a dry run, nothing was "
                       "written"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(read_file(db), before);
  EXPECT_TRUE(file_exists(report_out));
  EXPECT_EQ(file_names_in(dir / "run"), (std::set<std::string>{"M.DBF", "lotw.adi", "r.csv"}));
}

TEST_F(ConfirmRun, RefusesWhatItCannotDo) {
  write_file(dir / "run/none.adi", "<EOH>" + qso("JA0AAA", "20240101", "1000", "40m", "CW"));
  write_file(dir / "run/h.csv", "");
  struct {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--confirm", dir / "run/none.adi", db},
       "logxfer: " + dir / "run/none.adi" +
           " holds no confirmations: no record with QSL_RCVD, LOTW_QSL_RCVD or EQSL_QSL_RCVD Y "
           "or V\n"},
      {{"--confirm", report_in, dir / "run/NEW.DBF"},
       "logxfer: cannot open " + dir / "run/NEW.DBF" + ": No such file or directory\n"},
      {{"--confirm", report_in, db, "-o", dir / "run/x.csv"},
       "logxfer: -o goes with a HAMLOG CSV; --confirm updates " + db + " in place\n"},
      {{"--confirm", report_in, dir / "run/h.csv"},
       "logxfer: --confirm writes the confirmed copy of " + dir / "run/h.csv" + " with -o FILE\n"},
      {{"--confirm", db, db},
       "logxfer: --confirm takes its confirmations from an ADI or ADX file; " + db +
           " is read as a HAMLOG database\n"},
      {{"--confirm", report_in, db, "--mark", "LL"},
       "logxfer: --mark: 'LL' is not one visible character (L, E, *); see 'logxfer --help'\n"},
      {{"--confirm", report_in, db, "--mark", " "},
       "logxfer: --mark: ' ' is not one visible character (L, E, *); see 'logxfer --help'\n"},
      {{"--confirm", report_in, db, "--window", "1441"},
       "logxfer: --window: '1441' is not a number of minutes, 0 to 1440; see 'logxfer --help'\n"},
      {{"--confirm", report_in},
       "logxfer: --confirm takes CONFIRMATIONS MOULOG.DBF (or a HAMLOG CSV); see 'logxfer "
       "--help'\n"},
      {{"--append", report_in, db, "--mark", "L"},
       "logxfer: --mark goes with --confirm; see 'logxfer --help'\n"},
  };
  for (const auto& c : cases) {
    const in_process_result r = runner.run(c.args);
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(r.err, c.line);
    EXPECT_EQ(read_file(db), before) << c.line;
  }
  EXPECT_FALSE(file_exists(dir / "run/NEW.DBF"));
  EXPECT_FALSE(file_exists(dir / "run/x.csv"));
}

// A journal left by a killed update, as it stands beside the database: the next run of any
// kind puts the old bytes back first; a journal cut short (its run was killed while writing
// it, before the database changed) is only removed.
TEST_F(ConfirmRun, TheNextRunOfAnyKindPutsBackWhatAKilledUpdateLeft) {
  ASSERT_EQ(runner.run({"--confirm", report_in, db}).status, 0);
  const std::string after = read_file(db);
  // The journal of that update, as it was before its removal, made again by an update that is
  // stopped by a failing removal of its journal: its put-back cannot remove it either.
  replace_file(db, before);
  const auto with_journal = [&] {
    replace_file(db, before);
    for (long n = 1;; ++n) {
      replace_file(db, before);
      const in_process_result r =
          runner.run({"--confirm", report_in, db}, {.fail_at = n, .fail_onward = true});
      if (file_exists(db + ".undo") && read_file(db) != before) return true;
      if (r.ops_seen < n) return false;
    }
  };
  ASSERT_TRUE(with_journal());
  const std::string journal = read_file(db + ".undo");
  struct {
    const char* what;
    std::vector<std::string> args;
  } runs[] = {
      {"--csv of the database", {"--csv", db, "-o", dir / "run/x.csv"}},
      {"--append to it", {"--append", report_in, db, "--dry-run"}},
      {"--confirm", {"--confirm", report_in, db, "--dry-run"}},
      {"--adx", {"--adx", db, "-o", dir / "run/x.adx"}},
  };
  for (const auto& run : runs) {
    // The database half updated, as the killed run left it: the first mark in, the date not.
    std::string half = before;
    half[hamlog_header_length + rcv_offset] = 'L';
    replace_file(db, half);
    replace_file(db + ".undo", journal);
    const in_process_result r = runner.run(run.args);
    EXPECT_EQ(r.status, 0) << run.what << ": " << r.err;
    EXPECT_EQ(read_file(db), before) << run.what;
    EXPECT_FALSE(file_exists(db + ".undo")) << run.what;
  }
  // A journal cut short changes nothing.
  replace_file(db, before);
  replace_file(db + ".undo", journal.substr(0, journal.size() - 1));
  EXPECT_EQ(runner.run({"--confirm", report_in, db}).status, 0);
  EXPECT_EQ(read_file(db), after);
  EXPECT_FALSE(file_exists(db + ".undo"));
}

TEST_F(ConfirmRun, EveryFailedOperationLeavesTheDatabaseAsItWasOrWhollyUpdated) {
  const std::vector<std::string> args = {"--confirm", report_in, db, "--report", report_out};
  const in_process_result clean = runner.run(args);
  ASSERT_EQ(clean.status, 0) << clean.err;
  const std::string after = read_file(db);
  const std::string clean_report = read_file(report_out);
  ASSERT_NE(after, before);

  bool journal_left = false;  // some failure left the journal for the next run
  for (const bool onward : {false, true}) {
    for (long n = 1;; ++n) {
      replace_file(db, before);
      std::filesystem::remove(report_out);
      const in_process_result r = runner.run(args, {.fail_at = n, .fail_onward = onward});
      const std::string what = "operation " + std::to_string(n) + (onward ? " onward" : "");
      EXPECT_EQ(read_file(report_in), lotw_report()) << what;
      if (r.status == 0) {
        EXPECT_EQ(read_file(db), after) << what;
        EXPECT_EQ(read_file_if_there(report_out), clean_report) << what;
      } else {
        EXPECT_EQ(r.status, 1) << what;
        // One failure alone is put back at once, or came after the update was done; the report
        // is taken away again (when every operation fails, its removal fails too).
        if (!onward) {
          EXPECT_FALSE(file_exists(report_out)) << what;
          const std::string now = read_file(db);
          EXPECT_TRUE(now == before || now == after) << what << ": " << r.err;
          EXPECT_FALSE(file_exists(db + ".undo")) << what;
        }
      }
      journal_left |= file_exists(db + ".undo");
      // The next run's view: the one or the other, with nothing left beside it.
      const in_process_result next = runner.run({"--csv", db, "-o", dir / "run/view.csv"});
      EXPECT_EQ(next.status, 0) << what << ": " << next.err;
      const std::string seen = read_file(db);
      EXPECT_TRUE(seen == before || seen == after) << what << ": " << r.err;
      std::filesystem::remove(dir / "run/view.csv");
      // A temporary report whose removal failed too is taken away, so that the next runs can
      // make theirs.
      std::set<std::string> left = file_names_in(dir / "run");
      for (const std::string& name : left) {
        if (name.ends_with(".tmp")) std::filesystem::remove((dir / "run") + "/" + name);
      }
      std::erase_if(left, [](const std::string& name) { return name.ends_with(".tmp"); });
      left.erase("r.csv");
      EXPECT_EQ(left, (std::set<std::string>{"M.DBF", "lotw.adi"})) << what;
      if (r.ops_seen < n) break;
    }
  }
  EXPECT_TRUE(journal_left);
}

// The CSV route: the same file with the third character of the QSL column set on the lines
// confirmed, every other byte as it stood, whatever the lines' ends and quotes.
TEST_F(ConfirmRun, HamlogCsvCopyHasOnlyTheMarksSet) {
  const std::string csv =
      "JA0AAA,24/01/01,19:01J,599,599,7,CW,1001,,J  ,TARO,,,,0,\r\n"        // confirmed: JST
      "JA2AAA,24/01/01,10:20U,599,599,7,CW,,,J *,,,,,0,\r\n"                // already marked
      "\"JA1AAA/1\",24/01/01,10:40U,599,599,7.01,CW,,,J,\"a\r\nb\",,,,0\n"  // short QSL, LF
      "bad line\r\n"
      "JA5AAA,24/01/01,11:50U,599,599,7,CW,,,\"J \",,,,,8,";  // quoted, no line end
  write_file(dir / "run/h.csv", csv);
  const std::string out = dir / "run/out.csv";
  const in_process_result r =
      runner.run({"--confirm", report_in, dir / "run/h.csv", "-o", out, "--report", report_out});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(out),
            "JA0AAA,24/01/01,19:01J,599,599,7,CW,1001,,J L,TARO,,,,0,\r\n"
            "JA2AAA,24/01/01,10:20U,599,599,7,CW,,,J *,,,,,0,\r\n"
            "\"JA1AAA/1\",24/01/01,10:40U,599,599,7.01,CW,,,J L,\"a\r\nb\",,,,0\n"
            "bad line\r\n"
            "JA5AAA,24/01/01,11:50U,599,599,7,CW,,,\"J L\",,,,,8,");
  EXPECT_EQ(read_file(dir / "run/h.csv"), csv);
  EXPECT_EQ(r.err, "logxfer: 3 confirmed, 1 already, 1 unmatched, 0 ambiguous: " + out +
                       " written; 1 record of " + report_in + " confirming nothing\n");
  EXPECT_NE(read_file(report_out).find("marked line 6 L"), std::string::npos);

  // A file of CR alone at each line's end: its lines are counted as the reader counts them.
  const auto cr_only = [](std::string text) {
    std::erase(text, '\n');
    return text;
  };
  write_file(dir / "run/cr.csv", cr_only(csv));
  const std::string cr_out = dir / "run/cr-out.csv";
  ASSERT_EQ(runner.run({"--confirm", report_in, dir / "run/cr.csv", "-o", cr_out}).status, 0);
  EXPECT_EQ(read_file(cr_out), cr_only(read_file(out)));
  std::filesystem::remove(dir / "run/cr.csv");
  std::filesystem::remove(cr_out);

  // -o is written whole or not at all, and not in a dry run.
  std::filesystem::remove(out);
  EXPECT_EQ(runner.run({"--confirm", report_in, dir / "run/h.csv", "-o", out, "--dry-run"}).status,
            0);
  EXPECT_FALSE(file_exists(out));
  for (long n = 1;; ++n) {
    const in_process_result f =
        runner.run({"--confirm", report_in, dir / "run/h.csv", "-o", out}, {.fail_at = n});
    if (f.status != 0) {
      EXPECT_FALSE(file_exists(out)) << "operation " << n << ": " << f.err;
    }
    std::filesystem::remove(out);
    if (f.ops_seen < n) break;
  }
}

}  // namespace
}  // namespace logxfer::testing
