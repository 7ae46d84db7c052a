// SPDX-License-Identifier: MIT
#include "confirm_run.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "adif/adif_confirmations.h"
#include "base/blank_text.h"
#include "confirm_match.h"
#include "console/console.h"
#include "contact/call_sign.h"
#include "csv/hamlog_csv_input.h"
#include "csv/hamlog_csv_marks.h"
#include "hamlog/hamlog_contact.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_db_update.h"
#include "hamlog/hamlog_qsl.h"
#include "host/dos_io.h"
#include "option_output.h"
#include "run_report.h"
#include "station_log/station_log_reader.h"

namespace logxfer {

namespace {

constexpr hamlog_place received_mark = hamlog_field_place("RCV");

// Each source's own received mark, unless --mark names one for all.
char mark_of(confirmation_source source) {
  switch (source) {
    case confirmation_source::lotw:
      return hamlog_received_lotw;
    case confirmation_source::eqsl:
      return hamlog_received_eqsl;
    case confirmation_source::card:
      break;
  }
  return hamlog_received_card;
}

bool is_set(char mark) { return !is_field_blank(mark); }

// One confirmation as the report tells it.
struct confirmation_entry {
  std::uint64_t number;  // its record in the confirmations' file
  std::string call;
  report_time when;
  char mark;
};

enum class outcome { marked, already, no_record };

struct confirm_state : skip_listener {
  const option_run& o;
  const std::string& confirmations_path;
  const std::string& target;
  confirmation_matcher matcher;
  std::vector<confirmation_entry> entries;
  adif_confirmation_counts counts;
  std::uint64_t unreadable = 0;
  std::unique_ptr<option_output> report;
  std::string line;
  const char* item = "record";  // what the report calls a record of the target: a line of a CSV
  contact record;               // each record of the database in turn

  std::uint64_t confirmed = 0, already = 0, unmatched = 0, ambiguous = 0;

  explicit confirm_state(const option_run& run)
      : o(run),
        confirmations_path(run.paths[0]),
        target(run.paths[1]),
        matcher(run.window_minutes) {}

  void report_line(std::uint64_t number, std::string_view call, std::string_view date,
                   std::string_view time, std::string_view what) {
    if (report) write_report_line(*report, line, number, call, date, time, what);
  }

  void skipped(const input_skip& skip) override {
    ++unreadable;
    if (!report) return;
    std::string what(skipped_prefix);
    what += skip.why;
    report_line(skip.number, skip.call, skip.date, skip.time, what);
  }
};

void read_confirmations(confirm_state& s) {
  const input_form form = input_form_of(s.o);
  if (form != input_form::adi && form != input_form::adx) {
    fail_plainly("--confirm takes its confirmations from an ADI or ADX file; " +
                 s.confirmations_path + " is read as " + input_form_name(form));
  }
  s.counts = read_adif_confirmations(
      form == input_form::adi ? adif_form::adi : adif_form::adx, s.confirmations_path, s,
      [&s](const confirmation_of_adif& found) {
        confirmation_entry e{found.c.number,
                             {},
                             report_time_of(found.c),
                             s.o.mark != 0 ? s.o.mark : mark_of(found.source)};
        append_call_with_portable(e.call, found.c);
        s.entries.push_back(std::move(e));
        s.matcher.add(found.c, found.group);
      });
  if (s.entries.empty()) {
    fail_plainly(s.confirmations_path +
                 " holds no confirmations: no record with QSL_RCVD, LOTW_QSL_RCVD or "
                 "EQSL_QSL_RCVD Y or V");
  }
}

// The record numbers of a result with several records, for the report.
std::string numbers_text(const confirmation_matcher::result& r) {
  std::string text;
  for (const std::uint32_t n : r.numbers) {
    if (!text.empty()) text += ' ';
    text += std::to_string(n);
  }
  if (r.candidates > r.numbers.size()) text += " ...";
  return text;
}

// Decides every confirmation in the order of the file: each record is confirmed once, by the
// first confirmation that finds it. mark(record, was, value) sets one.
template <class Mark>
void decide(confirm_state& s, std::vector<bool>& taken, Mark&& mark) {
  for (std::size_t i = 0; i < s.entries.size(); ++i) {
    const confirmation_entry& e = s.entries[i];
    const confirmation_matcher::result& r = s.matcher.result_of(i);
    outcome what = outcome::no_record;
    if (r.record != 0) {
      if (taken.size() <= r.record) taken.resize(r.record + 1, false);
      what = is_set(r.record_mark) || taken[r.record] ? outcome::already : outcome::marked;
      if (what == outcome::marked) {
        taken[r.record] = true;
        mark(r.record, r.record_mark, e.mark);
      }
    }
    std::string text;
    switch (what) {
      case outcome::marked:
        ++s.confirmed;
        text = "marked " + std::string(s.item) + " " + std::to_string(r.record) + " " +
               std::string(1, e.mark);
        break;
      case outcome::already:
        ++s.already;
        text = "already: " + std::string(s.item) + " " + std::to_string(r.record);
        break;
      case outcome::no_record:
        ++s.unmatched;
        text = "no record";
        break;
    }
    if (r.candidates > 1) {
      ++s.ambiguous;
      text = "several " + std::string(s.item) + "s: " + numbers_text(r) + "; " + text;
    }
    s.report_line(e.number, e.call, e.when.date, e.when.time, text);
  }
}

std::string count_text(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string summary_of(const confirm_state& s, const std::string& result) {
  std::string text = std::to_string(s.confirmed) + " confirmed, " + std::to_string(s.already) +
                     " already, " + std::to_string(s.unmatched) + " unmatched, " +
                     std::to_string(s.ambiguous) + " ambiguous: " + result;
  if (s.counts.not_confirmed > 0) {
    text += "; " + count_text(s.counts.not_confirmed, "record", "records") + " of " +
            s.confirmations_path + " confirming nothing";
  }
  if (s.unreadable > 0) {
    text += "; " + count_text(s.unreadable, "record", "records") + " of " + s.confirmations_path +
            " skipped (no call, date or time, or cut off)";
  }
  return text;
}

void open_report(confirm_state& s) {
  if (s.o.report.empty()) return;
  s.report = std::make_unique<option_output>(s.o.report);
  s.report->stream().write(run_report_header);
  s.report->check();
}

void confirm_in_database(confirm_state& s) {
  if (!s.o.output.empty()) {
    fail_plainly("-o goes with a HAMLOG CSV; --confirm updates " + s.target + " in place");
  }
  // A database that is not there is not made: there is nothing in it to confirm. A dry run
  // reads it under the shared lock, an update holds the whole lock.
  std::unique_ptr<hamlog_db> db =
      open_existing_hamlog_db(s.target, s.o.dry_run ? hamlog_db_use::read : hamlog_db_use::update);
  if (!db) {
    errno = ENOENT;
    fatal_usage(message::cant_open, s.target);
  }
  // Each record offered to the matcher, numbered as the file holds them.
  hamlog_record_loop records(*db);
  hamlog_record record;
  while (records.next(record)) {
    contact_of_hamlog(hamlog_field_texts_of(record), s.record);
    s.matcher.offer(records.number(), s.record, record.bytes[received_mark.offset]);
  }

  hamlog_db_update update(*db);
  std::vector<bool> taken;
  decide(s, taken, [&update](std::uint32_t record, char was, char value) {
    update.set(record, received_mark.offset, was, value);
  });

  // The report is in its place before the database changes, and taken away again when the
  // update fails: a failed run leaves the database as it was and no report.
  if (s.report) s.report->commit();
  std::string result = s.target + (update.size() > 0 ? " updated" : " unchanged");
  try {
    if (s.o.dry_run) {
      db.reset();
      result = "a dry run, nothing was written";
    } else {
      update.commit();
      close_hamlog_db(*db);
    }
  } catch (...) {
    if (s.report) remove_file(s.o.report);
    throw;
  }
  show_plain_line(summary_of(s, result));
}

// The lines of a HAMLOG CSV that gave no contact are copied as they are.
struct csv_lines_passed final : skip_listener {
  void skipped(const input_skip&) override {}
};

void confirm_in_csv(confirm_state& s) {
  // The file is read twice: once for its contacts, once to be copied.
  if (s.target == standard_input_path) {
    fail_plainly("--confirm reads a HAMLOG CSV from its file; name it rather than -");
  }
  // Standard output is a DOS text stream, which would not keep the file's own line ends.
  if (s.o.output.empty() || s.o.output == "-") {
    fail_plainly("--confirm writes the confirmed copy of " + s.target + " with -o FILE");
  }
  s.item = "line";
  std::vector<bool> taken;
  std::vector<csv_line_mark> marks;
  {
    csv_lines_passed passed;
    hamlog_csv_input csv(s.target, passed);
    contact c;
    while (csv.next(c)) {
      s.matcher.offer(static_cast<std::uint32_t>(c.number), c, hamlog_received_mark(c));
    }
  }
  decide(s, taken, [&marks](std::uint32_t line, char, char value) {
    marks.push_back({line, value});
  });
  // The confirmations come in their file's order, the lines to copy in theirs.
  std::sort(marks.begin(), marks.end(),
            [](const csv_line_mark& a, const csv_line_mark& b) { return a.line < b.line; });

  if (s.o.dry_run) {
    if (s.report) s.report->commit();
    show_plain_line(summary_of(s, "a dry run, nothing was written"));
    return;
  }
  file_handle in;
  if (!in.open(s.target, file_handle::mode::read)) fatal_usage(message::cant_open_input, s.target);
  option_output out(s.o.output, false);
  copy_csv_with_marks(in, s.target, out.stream(), marks);
  out.check();
  out.commit();
  if (s.report) s.report->commit();
  const bool to_file = !s.o.output.empty() && s.o.output != "-";
  show_plain_line(
      summary_of(s, (to_file ? s.o.output : std::string("standard output")) + " written"));
}

}  // namespace

void confirm_contacts(const option_run& o) {
  for (const std::string& path : o.paths) {
    if (path != standard_input_path) protect_from_overwrite(path);
  }
  protect_from_overwrite(hamlog_undo_path(o.paths[1]));
  confirm_state s(o);
  open_report(s);
  read_confirmations(s);
  if (input_form_of_name(s.target) == input_form::csv) {
    confirm_in_csv(s);
  } else {
    confirm_in_database(s);
  }
}

}  // namespace logxfer
