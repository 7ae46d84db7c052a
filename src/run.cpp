// SPDX-License-Identifier: MIT
#include "run.h"

#include <memory>
#include <string_view>

#include "adif/adif_export.h"
#include "adif/adif_input.h"
#include "append_run.h"
#include "area/area_table.h"
#include "confirm_run.h"
#include "console/console.h"
#include "console/run_progress.h"
#include "contact/contact.h"
#include "csv/hamlog_csv_input.h"
#include "csv/hamlog_csv_writer.h"
#include "front_door.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_db_reader.h"
#include "hamlog/hamlog_record.h"
#include "hamlog/long_call_log.h"
#include "host/dos_io.h"
#include "host/host_process.h"
#include "input_sniff.h"
#include "option_output.h"
#include "positional_door.h"
#include "station_log/log_record.h"
#include "station_log/log_record_stream.h"
#include "station_log/station_log_reader.h"

namespace logxfer {

namespace {

// The number of paths alone chooses the mode:
//   LOG                         listing mode
//   LOG AREA                    HAMLOG text mode
//   LOG AREA MOULOG.DBF         append mode
//   LOG AREA MOULOG.DBF NEW     append-and-rewrite mode
enum class run_mode { listing, hamlog_text, append, append_rewrite };

run_mode mode_for(std::size_t argument_count) {
  switch (argument_count) {
    case 1:
      return run_mode::listing;
    case 2:
      return run_mode::hamlog_text;
    case 3:
      return run_mode::append;
    case 4:
      return run_mode::append_rewrite;
    default:
      fatal_usage(message::wrong_argument_count, "");
  }
}

bool appends(run_mode mode) { return mode == run_mode::append || mode == run_mode::append_rewrite; }

// Standard output carries the converted text; a write that fails there ends the run rather
// than leaving a cut listing behind a run that reports success.
void check_std_out(const out_stream& out) {
  if (!out.ok()) fatal_usage(message::cant_write, standard_output_name);
}
void check_std_out() { check_std_out(std_out()); }

// A run without options: everything it holds from its start to its end.
struct conversion {
  run_mode mode = run_mode::listing;
  std::string log_path;
  file_handle log_file;
  std::unique_ptr<area_table> table;
  std::unique_ptr<hamlog_db> db;
  // Last, so that after a fatal error its lines reach the file before the database is put back.
  long_call_log long_calls;
};

// What becomes of one non-empty record in the run's mode.
void convert_record(conversion& run, const log_record& record) {
  const log_texts texts = decode_log_record(record);
  if (run.mode == run_mode::listing) {
    char line[listing_line_max];
    out_stream& out = std_out();
    out.write(line, format_listing_line(texts, record, line));
    check_std_out(out);
    return;
  }
  log_long_call(run.long_calls, texts.call_text);
  const hamlog_record image = build_hamlog_record(record, texts, *run.table);
  if (run.mode == run_mode::hamlog_text) {
    out_stream& out = std_out();
    const std::string_view line = hamlog_line(image);
    // Standard output is written only behind the long call signs of its lines.
    if (!out.holds(line.size() + 1)) {
      flush_long_call_log(run.long_calls);
      out.flush();
    }
    out.write(line);
    out.write("\n", 1);
    check_std_out(out);
  } else {
    append_hamlog_record(*run.db, image);
  }
}

void convert(const std::vector<std::string>& args) {
  conversion run;
  run.mode = mode_for(args.size());
  run.log_path = args[0];

  // The new area text file is written afresh and the long-callsign log appended to; neither may
  // take the place of the log, the table, or the database, even one that this run is yet to
  // create. Nor may the new area text file empty the long-callsign log.
  if (run.mode != run_mode::listing) {
    for (std::size_t i = 0; i < args.size() && i < 3; ++i) protect_from_overwrite(args[i]);
    protect_from_rewrite(long_call_log_path());
  }

  // The order is fixed: a run that cannot open its log or load its area table never touches
  // the database.
  if (!run.log_file.open(run.log_path, file_handle::mode::read)) {
    fatal_usage(message::cant_open_input, run.log_path);
  }
  if (run.mode != run_mode::listing) {
    run.table = std::make_unique<area_table>();
    load_area_table(*run.table, args[1], run.mode == run_mode::append_rewrite ? args[3] : "",
                    console_progress());
  }
  if (appends(run.mode)) {
    // A database that is the log itself would read back every record appended to it, without
    // end.
    if (run.log_file.is_at(args[2])) fatal_usage(message::cant_open, args[2]);
    run.db = open_hamlog_db(args[2]);
    run.db->long_calls = &run.long_calls;
  }
  if (run.mode == run_mode::hamlog_text) run.long_calls.lines_behind = &std_out();

  log_record_stream records(run.log_file, run.log_path);
  log_record record;
  while (records.next(record)) convert_record(run, record);

  // The long-callsign log stays open for the whole record loop and is closed before the
  // database is finished, so that a failing close leaves the database's header as it was.
  close_long_call_log(run.long_calls);
  run.log_file.close();
  if (run.db) {
    finish_hamlog_db(*run.db);
    // The last moment at which a stop signal still puts the database back.
    check_stop();
    close_hamlog_db(*run.db);
  }
  std_out().flush();
  check_std_out();
}

// The records of an ADIF input or a HAMLOG database that gave no contact, counted by their
// reason, and told to the report of an append run when it has one.
struct adif_skips final : adif_skip_listener, hamlog_skip_listener {
  std::uint64_t count = 0;
  adif_skip_listener* also = nullptr;
  void skipped(std::uint64_t number, std::string_view call, std::string_view date,
               std::string_view time, adif_read_note why) override {
    ++count;
    if (also != nullptr) also->skipped(number, call, date, time, why);
  }
  // A database record's reason in the words of the same reason of an ADIF record.
  void skipped(std::uint64_t number, std::string_view call, std::string_view date,
               std::string_view time, hamlog_skip why) override {
    skipped(number, call, date, time,
            why == hamlog_skip::no_call        ? adif_read_note::no_call
            : why == hamlog_skip::no_date_time ? adif_read_note::no_date_time
                                               : adif_read_note::bad_date_time);
  }
};

// The records of a station log that gave no contact, counted and reported as those of ADIF.
struct log_skips final : record_skip_listener {
  adif_skips& to;
  explicit log_skips(adif_skips& adif) : to(adif) {}
  void skipped(std::uint64_t number, std::string_view call, std::string_view date,
               std::string_view time, bool no_call) override {
    to.skipped(number, call, date, time,
               no_call ? adif_read_note::no_call : adif_read_note::bad_date_time);
  }
};

// The lines of a HAMLOG CSV input that gave no contact: their count, and the first of them
// with their reasons for the line told after the summary.
struct csv_skips final : csv_skip_listener {
  static constexpr std::size_t shown_max = 10;
  std::uint64_t count = 0;
  std::string shown;
  void skipped(std::uint64_t line, csv_skip why, std::string_view seen) override {
    if (++count > shown_max) return;
    if (!shown.empty()) shown += ", ";
    shown += std::to_string(line) + " (" + csv_skip_text(why);
    if (!seen.empty()) shown.append(": ").append(seen);
    shown += ")";
  }
};

// The input of an option run: its reader, and the area table a station log's QTH comes from.
struct option_input {
  std::unique_ptr<area_table> table;
  std::unique_ptr<contact_reader> reader;
  adif_input* adif = nullptr;            // the reader, when the input is ADIF
  hamlog_csv_input* csv = nullptr;       // ... a HAMLOG CSV file
  hamlog_db_reader* database = nullptr;  // ... a HAMLOG database
  std::unique_ptr<adif_skips> skips = std::make_unique<adif_skips>();
  std::unique_ptr<log_skips> records_skipped = std::make_unique<log_skips>(*skips);
  std::unique_ptr<csv_skips> lines_skipped = std::make_unique<csv_skips>();

  std::uint64_t deleted = 0;  // the database's deleted records passed over, once it is closed
  std::uint64_t lengths_in_characters = 0;  // ADIF fields whose length counted characters
  std::uint64_t utf8_lines = 0;             // the CSV file's lines read as UTF-8, once it is closed
  std::uint64_t replaced = 0;               // ... and their characters code page 932 has none for

  // The file the contacts come from, for the run's checks of which file is which.
  file_handle* file();
  // Closes the input (a database lets go of its lock) and keeps what the summary tells of it.
  void close();
};

void option_input::close() {
  if (database != nullptr) deleted = database->deleted();
  if (adif != nullptr) lengths_in_characters = adif->lengths_in_characters();
  if (csv != nullptr) {
    utf8_lines = csv->reader().utf8_lines();
    replaced = csv->reader().characters_replaced();
  }
  adif = nullptr;
  csv = nullptr;
  database = nullptr;
  reader.reset();
}

file_handle* option_input::file() {
  if (adif != nullptr) return &adif->file();
  if (csv != nullptr) return &csv->file();
  if (database != nullptr) return &database->file();
  if (auto* log = dynamic_cast<station_log_reader*>(reader.get())) return &log->file();
  return nullptr;
}

// Opens the input in the fixed order of the runs without options: the input first, then the
// area table (its console lines not shown).
option_input open_input(const option_run& o) {
  option_input in;
  const input_form form = input_form_of(o);
  if (form == input_form::adi || form == input_form::adx) {
    auto adif = std::make_unique<adif_input>(
        form == input_form::adi ? adif_form::adi : adif_form::adx, o.paths[0], *in.skips);
    in.adif = adif.get();
    in.reader = std::move(adif);
    return in;
  }
  if (form == input_form::csv) {
    auto csv = std::make_unique<hamlog_csv_input>(o.paths[0], *in.lines_skipped);
    in.csv = csv.get();
    in.reader = std::move(csv);
    return in;
  }
  if (form == input_form::dbf) {
    // The database is read under its lock, which standard input cannot be taken under.
    if (o.paths[0] == standard_input_path) {
      fail_plainly("a HAMLOG database cannot be read from standard input; name its file");
    }
    auto database = std::make_unique<hamlog_db_reader>(o.paths[0], *in.skips);
    in.database = database.get();
    in.reader = std::move(database);
    return in;
  }
  auto log = std::make_unique<station_log_reader>(o.paths[0]);
  log->tell_skips_to(*in.records_skipped);
  if (input_path_count(o) == 2) {
    in.table = std::make_unique<area_table>();
    load_area_table(*in.table, o.paths[1], "", no_progress());
    log->look_up_areas_in(*in.table);
  }
  in.reader = std::move(log);
  return in;
}

// The error of an input that holds bytes but nothing of the form the run reads it in, for the
// run to give when its reader found no contact; empty when the input shows its form (or is
// empty, or standard input, whose bytes cannot be looked at twice).
std::string nothing_of_form(const option_run& o) {
  const input_form form = input_form_of(o);
  if (o.paths.empty() || o.paths[0] == standard_input_path || form == input_form::station_log ||
      form == input_form::dbf) {
    return {};
  }
  const std::string head = input_head(o.paths[0]);
  if (head.empty() || head_shows(form, head)) return {};
  const char* const expected = form == input_form::adi   ? " (no <EOH> or <EOR>)"
                               : form == input_form::adx ? " (no <?xml and <ADX at its start)"
                                                         : " (no line of 14 to 16 columns with a "
                                                           "date and a time)";
  std::string text = o.paths[0] + " is not " + shown_form_name(form) + expected;
  if (const std::optional<input_form> found = form_shown_by(head)) {
    return text + "; it looks like " + shown_form_name(*found) + ": --from " +
           input_form_spelling(*found) + " reads it as one";
  }
  return text + "; --from FORM tells its form (station, adi, adx, csv or dbf)";
}

// Every contact of the reader to the writer, one contact object reused throughout, with the
// progress line of a long run on a terminal. An input that gave no contact and holds nothing of
// its form is refused before the output is put in place.
void transfer(option_input& in, contact_writer& writer, const option_output& out,
              const std::string& no_form_error) {
  contact_reader& reader = *in.reader;
  contact c;
  writer.begin();
  out.check();
  run_progress progress([&reader] { return reader.bytes_total(); });
  bool any = false;
  while (reader.next(c)) {
    any = true;
    writer.add(c);
    out.check();
    check_stop();
    progress.tick(static_cast<long>(c.number), reader.bytes_read());
  }
  if (!any && !no_form_error.empty()) fail_plainly(no_form_error);
  writer.end();
  out.check();
}

// The records of an ADIF input that gave no contact, as a line of their own after the summary.
void show_skipped(const adif_skips& skips, const std::string& input) {
  if (skips.count == 0) return;
  show_plain_line(std::to_string(skips.count) + (skips.count == 1 ? " record" : " records") +
                  " of " + input + " skipped: no call, date or time, or cut off");
}

// What the reader passed over, each kind as a line of its own after the summary; the ADIF
// records skipped are in the summary of an append already.
void show_passed_over(const option_input& in, const std::string& input, bool adif_records = true) {
  if (adif_records) show_skipped(*in.skips, input);
  const csv_skips& lines = *in.lines_skipped;
  if (lines.count > 0) {
    show_plain_line(std::to_string(lines.count) + (lines.count == 1 ? " line" : " lines") + " of " +
                    input + " skipped: " + lines.shown +
                    (lines.count > csv_skips::shown_max ? ", ..." : ""));
  }
  if (in.utf8_lines > 0) {
    const std::uint64_t n = in.utf8_lines;
    std::string line =
        std::to_string(n) + (n == 1 ? " line" : " lines") + " of " + input + " read as UTF-8";
    if (in.replaced > 0) {
      line += "; " + std::to_string(in.replaced) +
              (in.replaced == 1 ? " character" : " characters") +
              " without a Shift-JIS (CP932) form written as ?";
    }
    show_plain_line(line);
  }
  if (in.lengths_in_characters > 0) {
    show_plain_line("lengths in characters: " + std::to_string(in.lengths_in_characters) +
                    (in.lengths_in_characters == 1 ? " field" : " fields") + " of " + input +
                    " read by characters, not bytes");
  }
  if (in.deleted > 0) {
    const std::uint64_t n = in.deleted;
    show_plain_line(std::to_string(n) + (n == 1 ? " deleted record" : " deleted records") + " of " +
                    input + " passed over");
  }
}

// The files an option run writes (-o, --report) never take the place of an input, the area
// table, the database or the long-callsign log, under any name: the first three are read, the
// last is only ever appended to. Refused before anything is written.
void protect_run_files(const option_run& o) {
  protect_from_rewrite(long_call_log_path());
  for (const std::string* target : {&o.output, &o.report}) {
    if (!target->empty() && *target != "-" && is_protected_from_overwrite(*target)) {
      fail_plainly("cannot write " + *target +
                   ": it is the long-callsign log LOGXFER.ERR, which is only appended to");
    }
  }
  for (const std::string& path : o.paths) {
    if (path != standard_input_path) protect_from_overwrite(path);
  }
}

// --csv: the contacts of the input as a HAMLOG CSV file, then the summary line.
void export_csv(const option_run& o) {
  protect_run_files(o);
  const std::string no_form_error = nothing_of_form(o);
  option_input in = open_input(o);
  option_output out(o.output);
  hamlog_csv_writer writer(out.stream(), o.zone);
  transfer(in, writer, out, no_form_error);
  in.close();
  out.commit();
  show_plain_line(writer.summary());
  show_passed_over(in, o.paths[0]);
}

// --adif and --adx: the contacts of the input as one ADIF file, then the summary line.
void export_contacts(const option_run& o, adif_form form) {
  protect_run_files(o);
  const std::string no_form_error = nothing_of_form(o);
  option_input in = open_input(o);
  option_output out(o.output);
  adif_export writer(form, out.stream(), utc_time(), input_form_name(input_form_of(o)),
                     {o.station_call, o.my_grid});
  transfer(in, writer, out, no_form_error);
  in.close();
  out.commit();
  show_plain_line(writer.summary());
  show_passed_over(in, o.paths[0]);
}

// --append: the input opened first, then the area table, then the database; the run's own
// files protected from what it writes (the report, LOGXFER.ERR).
void append_contacts(const option_run& o) {
  protect_run_files(o);
  append_run run(o);
  option_input in = open_input(o);
  in.skips->also = &run;
  append_input source;
  source.no_form_error = nothing_of_form(o);
  source.reader = in.reader.get();
  source.file = in.file();
  if (in.adif != nullptr) source.adif = &in.adif->mapping();
  {
    contact_reader& reader = *in.reader;
    run_progress progress([&reader] { return reader.bytes_total(); });
    source.progress = &progress;
    run.run(source);
  }
  in.close();
  show_passed_over(in, o.paths[0], false);
}

// A run of an option: no banner and no usage text; an error is one plain line and status 1.
int run_option(const std::vector<std::string>& args) {
  try {
    const option_run o = parse_option_run(args);
    switch (o.action) {
      case option_action::help:
        show_help();
        break;
      case option_action::version:
        show_version();
        break;
      case option_action::adif:
        export_contacts(o, adif_form::adi);
        break;
      case option_action::adx:
        export_contacts(o, adif_form::adx);
        break;
      case option_action::append:
        append_contacts(o);
        break;
      case option_action::confirm:
        protect_run_files(o);
        confirm_contacts(o);
        break;
      case option_action::csv:
        export_csv(o);
        break;
      case option_action::none:
        break;
    }
    std_out().flush();
    check_std_out();
  } catch (const plain_error& e) {
    show_plain_line(e.text);
    return 1;
  } catch (const fatal_error& e) {
    // A stop signal's failure is not reported: the process ends by the signal.
    if (stop_signal() == 0) show_plain_line(plain_text_of(e));
    // What was written before the error still goes out, as in the runs without options.
    if (std_out().ok()) std_out().flush();
    return 1;
  } catch (const run_stopped&) {
    if (std_out().ok()) std_out().flush();
    return 1;
  }
  return 0;
}

}  // namespace

int run(const std::vector<std::string>& args) {
  std_out().reset();
  std_err().reset();
  clear_overwrite_protection();
  if (is_option_run(args)) return run_option(args);
  if (wants_first_screen(args)) {
    show_first_screen();
    return 1;
  }
  std::vector<std::string> paths;
  try {
    paths = positional_paths(args);
    refuse_other_form(paths);
  } catch (const plain_error& e) {
    show_plain_line(e.text);
    return 1;
  }
  try {
    show_banner();
    convert(paths);
  } catch (const fatal_error& e) {
    // A failure that a stop signal caused (a wait it cut short) is not reported: the process
    // ends by the signal.
    if (stop_signal() == 0) show_usage(e.message->dos, e.name);
    // The lines converted before the error still go out. Once a write of standard output has
    // failed, nothing more does: it would land behind the lost lines as if they had been there.
    if (std_out().ok()) std_out().flush();
    std_err().flush();
    return 1;
  } catch (const run_stopped&) {
    // Stopped at a safe point: what the run had begun is put back, and nothing new is shown.
    if (std_out().ok()) std_out().flush();
    std_err().flush();
    return 1;
  }
  return show_cursor_and_finish();
}

}  // namespace logxfer
