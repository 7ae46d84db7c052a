// SPDX-License-Identifier: MIT
#include "append_run.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>

#include "console/console.h"
#include "contact/call_sign.h"
#include "contact/dupe_index.h"
#include "hamlog/hamlog_contact.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_dupe_key.h"
#include "hamlog/long_call_log.h"
#include "host/host_process.h"
#include "option_output.h"
#include "run_report.h"
#include "station_log/log_record.h"

namespace logxfer {

namespace {

// The kinds of skip the summary counts, in its order: no call, no date or time, a date or time
// that does not exist, cut off.
constexpr std::size_t skip_kinds_counted = static_cast<std::size_t>(skip_kind::cut_off) + 1;

// The numbers of the duplicate index: a database record as itself, a contact of this input
// with this bit set.
constexpr std::uint32_t input_bit = 0x80000000u;

// The report's words for a contact whose year the database's DATE cannot hold.
constexpr const char* year_outside_text = "skipped: a year outside DATE's 1950-2049";

// A station log's call-sign field as LOGXFER.ERR takes it: the call, its portable part behind
// a slash, blanks up to the field's ten characters.
void long_call_text(const contact& c, std::string& text) {
  text.clear();
  append_call_with_portable(text, c);
  if (text.size() < log_field::call_field.width) text.resize(log_field::call_field.width, ' ');
}

std::string count_text(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The bands of the FREQ texts of the database's records, by the field's four bytes: a database
// holds a few texts, each looked up once. hamlog_band_of_text keeps its answers too, but for any
// text, trimmed and packed first; the field's four bytes are one word, which makes this the
// cheaper road for the index of a database's records (measured: about 1 % of an append into a
// database of 100,000 records). The input's contacts give their band themselves.
class band_cache {
 public:
  const hamlog_band* band_of(std::string_view freq) {
    static_assert(hamlog_field_place("FREQ").length == sizeof(std::uint32_t));
    std::uint32_t bytes = 0;
    std::memcpy(&bytes, freq.data(), sizeof bytes);
    slot& s = slots_[(bytes * 2654435761u) >> (32 - slot_bits)];
    if (!s.used || s.freq != bytes) {
      bool exact = false;
      s = {bytes, true, hamlog_band_of_text(freq, exact)};
    }
    return s.band;
  }

 private:
  static constexpr int slot_bits = 6;
  struct slot {
    std::uint32_t freq = 0;
    bool used = false;
    const hamlog_band* band = nullptr;
  };
  std::array<slot, std::size_t{1} << slot_bits> slots_{};
};

}  // namespace

struct append_run::state {
  const option_run& o;
  const std::string& db_path;
  std::unique_ptr<option_output> report;
  std::unique_ptr<hamlog_db> db;
  long_call_log long_calls;
  dupe_index dupes;
  band_cache bands;

  // One contact at a time, reused.
  hamlog_record image;
  std::string key;
  std::string other_key;
  std::string line;
  std::string call_text;
  std::string what;

  std::uint64_t appended = 0;
  std::uint64_t duplicates = 0;
  // The records skipped by kind, with the words of each kind's reason; the changes the
  // reading made, by their number.
  std::array<std::uint64_t, skip_kinds_counted> skipped{};
  std::array<std::string, skip_kinds_counted> skipped_why;
  std::array<std::uint64_t, 32> read_changes{};
  const contact_reader* reader = nullptr;
  std::uint64_t years_outside = 0;  // contacts of a year DATE cannot hold, skipped
  std::array<std::uint64_t, hamlog_note_count> hamlog_notes_seen{};

  state(const option_run& run) : o(run), db_path(run.paths.back()) {}

  void report_line(std::uint64_t number, std::string_view call, std::string_view date,
                   std::string_view time, std::string_view what) {
    if (report) write_report_line(*report, line, number, call, date, time, what);
  }
};

namespace {

// Every record of the database into the duplicate index, under its number, through the
// database's one record loop; then the file is put back behind them for the append.
void index_records(append_run::state& s) {
  s.dupes.reserve(s.db->record_count);
  hamlog_record_loop records(*s.db);
  std::uint32_t minute = 0;
  while (records.next(s.image)) {
    // A database of a million records takes a while to index: a stop is seen at each of them.
    check_stop();
    const hamlog_field_texts f = hamlog_field_texts_of(s.image);
    if (hamlog_dupe_key_of_record(f, s.bands.band_of(f.freq), s.key, minute)) {
      s.dupes.add(s.key, minute, records.number());
    }
  }
  seek_behind_records(*s.db);
}

}  // namespace

// The summary line: what was appended, what skipped, what changed on the way.
std::string summary_of(const append_run::state& s) {
  std::string text = count_text(s.appended, "contact", "contacts");
  text += s.o.dry_run ? " would be appended to " : " appended to ";
  text += s.db_path;
  if (s.o.dry_run) text += " (a dry run: nothing was written)";
  if (s.duplicates > 0)
    text += "; " + count_text(s.duplicates, "duplicate", "duplicates") + " skipped";
  std::uint64_t skipped = 0;
  std::string reasons;
  for (std::size_t k = 0; k < skip_kinds_counted; ++k) {
    const std::uint64_t n = s.skipped[k];
    if (n == 0) continue;
    skipped += n;
    reasons += (reasons.empty() ? "" : ", ") + std::to_string(n) + " " + s.skipped_why[k];
  }
  if (s.years_outside > 0) {
    skipped += s.years_outside;
    reasons += (reasons.empty() ? "" : ", ") + std::to_string(s.years_outside) + " " +
               (year_outside_text + skipped_prefix.size());
  }
  if (skipped > 0) {
    text += "; " + count_text(skipped, "record", "records") + " skipped (" + reasons + ")";
  }
  std::string changes;
  for (unsigned n = 0; s.reader != nullptr && n < s.reader->change_count(); ++n) {
    const std::uint64_t k = s.read_changes[n];
    if (k > 0) {
      changes += (changes.empty() ? "" : ", ") + std::to_string(k) + " " + s.reader->change_text(n);
    }
  }
  for (std::size_t i = 0; i < hamlog_note_count; ++i) {
    const std::uint64_t k = s.hamlog_notes_seen[i];
    if (k == 0) continue;
    changes += (changes.empty() ? "" : ", ") + std::to_string(k) + " " +
               hamlog_note_text(static_cast<hamlog_note>(i));
  }
  if (!changes.empty()) text += "; changed: " + changes;
  return text;
}

// The report's line for a contact: its number, call with portable part, start in UTC, what.
void report_contact(append_run::state& s, const contact& c, std::string_view what) {
  if (!s.report) return;
  const report_time t = report_time_of(c);
  s.call_text.clear();
  append_call_with_portable(s.call_text, c);
  s.report_line(c.number, s.call_text, t.date, t.time, what);
}

// True when the contact's record is one the database or the input had already: counted and
// reported. Otherwise the contact goes into the index for the contacts after it.
bool duplicate(append_run::state& s, const contact& c) {
  std::uint32_t minute = 0;
  if (!hamlog_dupe_key_of_contact(c, s.o.zone, s.key, s.other_key, minute)) return false;
  // The key's hash and form serve its find and its add.
  const dupe_index::prepared_key key = s.dupes.prepare(s.key);
  std::uint32_t earlier = s.dupes.find(key, minute, s.o.dupes_minutes);
  if (earlier == 0 && !s.other_key.empty()) {
    earlier = s.dupes.find(s.other_key, minute, s.o.dupes_minutes);
  }
  if (earlier == 0) {
    s.dupes.add(key, minute, static_cast<std::uint32_t>(c.number) | input_bit);
    return false;
  }
  ++s.duplicates;
  if (s.report) {
    const std::string of =
        earlier & input_bit
            ? "duplicate of contact " + std::to_string(earlier & ~input_bit) + " of the input"
            : "duplicate of record " + std::to_string(earlier);
    report_contact(s, c, of);
  }
  return true;
}

// One contact: its record made, checked against the index, noted and appended.
void take(append_run::state& s, const contact& c, const contact_reader& reader) {
  // DATE's two digits would make another century of the year (1949 read back as 2049).
  if (c.has_time && !hamlog_date_holds(hamlog_time_of(c, s.o.zone).local.year)) {
    ++s.years_outside;
    report_contact(s, c, year_outside_text);
    return;
  }
  hamlog_notes notes;
  make_hamlog_record(c, s.o.zone, s.image, notes);
  const std::uint32_t read = reader.changes();
  if (s.o.dupes_minutes > 0 && duplicate(s, c)) return;
  if (read != 0 || !notes.empty()) {
    s.what.clear();
    for (unsigned k = 0; k < reader.change_count(); ++k) {
      if ((read >> k & 1u) == 0) continue;
      ++s.read_changes[k];
      if (!s.what.empty()) s.what += "; ";
      s.what += reader.change_text(k);
    }
    for (std::size_t k = 0; k < hamlog_note_count; ++k) {
      if (!notes.has(static_cast<hamlog_note>(k))) continue;
      ++s.hamlog_notes_seen[k];
      if (!s.what.empty()) s.what += "; ";
      s.what += hamlog_note_text(static_cast<hamlog_note>(k));
    }
    report_contact(s, c, s.what);
  }
  ++s.appended;
  if (s.o.dry_run) return;
  if (c.call.size() > hamlog_calls_width) {
    long_call_text(c, s.call_text);
    log_long_call(s.long_calls, s.call_text.c_str());
  }
  append_hamlog_record(*s.db, s.image);
}

append_run::append_run(const option_run& o) : state_(std::make_unique<state>(o)) {}
append_run::~append_run() = default;

void append_run::skipped(const input_skip& skip) {
  state& s = *state_;
  // A deleted record of a database is no contact of the input: neither counted nor reported.
  if (skip.kind == skip_kind::deleted) return;
  // The lines of a CSV file are told on a line of their own after the summary.
  if (!skip.line) {
    const auto k = static_cast<std::size_t>(skip.kind);
    if (k < skip_kinds_counted) {
      if (s.skipped[k]++ == 0) s.skipped_why[k] = skip.why;
    }
  }
  if (!s.report) return;
  s.what.assign(skipped_prefix);
  s.what += skip.why;
  if (!skip.seen.empty()) s.what.append(": ").append(skip.seen);
  s.report_line(skip.number, skip.call, skip.date, skip.time, s.what);
}

void append_run::run(const append_input& in) {
  state& s = *state_;
  // A database that is the input itself would read back every record appended to it.
  s.reader = in.reader;
  file_handle* input_file = in.reader->file();
  if (input_file != nullptr && input_file->is_at(s.db_path)) {
    fail_plainly("cannot append to " + s.db_path + ": it is the input");
  }
  if (!s.o.report.empty()) {
    s.report = std::make_unique<option_output>(s.o.report);
    s.report->stream().write(run_report_header);
    s.report->check();
  }
  // A dry run opens the database as the append would, so that it is refused as the append
  // would be, but writes nothing; a file that is not there, or empty, it takes as the new
  // database the append would make.
  s.db = s.o.dry_run ? open_existing_hamlog_db(s.db_path, hamlog_db_use::check_append)
                     : open_hamlog_db(s.db_path, no_progress());
  if (s.o.dupes_minutes > 0 && s.db) index_records(s);

  long contacts = 0;
  while (const contact* c = in.reader->next_in_place()) {
    take(s, *c, *in.reader);
    check_stop();
    if (in.progress != nullptr) in.progress->tick(++contacts, in.reader->bytes_read());
  }
  if (contacts == 0 && !in.no_form_error.empty()) fail_plainly(in.no_form_error);

  // The report is in its place before the database changes, and taken away again when the
  // database cannot be finished: a failed run leaves the database as it was and no report.
  close_long_call_log(s.long_calls);
  if (s.report) s.report->commit();
  try {
    if (s.o.dry_run) {
      s.db.reset();
    } else {
      finish_hamlog_db(*s.db);
      close_hamlog_db(*s.db);
    }
  } catch (...) {
    if (s.report) remove_file(s.o.report);
    throw;
  }
  if (in.progress != nullptr) in.progress->clear();
  show_plain_line(summary_of(s));
}

}  // namespace logxfer
