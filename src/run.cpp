// SPDX-License-Identifier: MIT
#include "run.h"

#include <memory>
#include <string_view>

#include "adif/adif_input.h"
#include "append_run.h"
#include "area/area_table.h"
#include "confirm_run.h"
#include "console/console.h"
#include "console/run_progress.h"
#include "contact/contact.h"
#include "csv/hamlog_csv_input.h"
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

// What the reader of an option run passed over: the records, counted; the lines of a text
// file, counted with the first of them and their reasons for the line told after the summary;
// the deleted records of a database, counted. Each is told on to the append's report too.
struct input_skips final : skip_listener {
  static constexpr std::size_t lines_shown_max = 10;
  std::uint64_t records = 0;
  std::uint64_t lines = 0;
  std::string lines_shown;
  std::uint64_t deleted = 0;
  skip_listener* also = nullptr;

  void skipped(const input_skip& skip) override {
    if (also != nullptr) also->skipped(skip);
    if (skip.kind == skip_kind::deleted) {
      ++deleted;
    } else if (!skip.line) {
      ++records;
    } else if (++lines <= lines_shown_max) {
      if (!lines_shown.empty()) lines_shown += ", ";
      lines_shown += std::to_string(skip.number) + " (" + std::string(skip.why);
      if (!skip.seen.empty()) lines_shown.append(": ").append(skip.seen);
      lines_shown += ")";
    }
  }
};

// The input of an option run: its reader, and the area table a station log's QTH comes from.
struct option_input {
  std::unique_ptr<area_table> table;
  std::unique_ptr<input_skips> skips = std::make_unique<input_skips>();
  std::unique_ptr<contact_reader> reader;
  std::string note;  // the reader's line about the input as a whole, once it is closed

  // Closes the input (a database lets go of its lock) and keeps what the summary tells of it.
  void close(const std::string& input) {
    note = reader->input_note(input);
    reader.reset();
  }
};

// Opens the input in the fixed order of the runs without options: the input first, then the
// area table (its console lines not shown).
option_input open_input(const option_run& o) {
  option_input in;
  const input_form form = input_form_of(o);
  if (form == input_form::adi || form == input_form::adx) {
    in.reader = std::make_unique<adif_input>(
        form == input_form::adi ? adif_form::adi : adif_form::adx, o.paths[0], *in.skips);
    return in;
  }
  if (form == input_form::csv) {
    in.reader = std::make_unique<hamlog_csv_input>(o.paths[0], *in.skips);
    return in;
  }
  if (form == input_form::dbf) {
    // The database is read under its lock, which standard input cannot be taken under.
    if (o.paths[0] == standard_input_path) {
      fail_plainly("a HAMLOG database cannot be read from standard input; name its file");
    }
    in.reader = std::make_unique<hamlog_db_reader>(o.paths[0], *in.skips);
    return in;
  }
  auto log = std::make_unique<station_log_reader>(o.paths[0]);
  log->tell_skips_to(*in.skips);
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
  writer.begin();
  out.check();
  // A reader with threads of its own formats their contacts there, in the writer's form.
  if (writer.formatter() != nullptr) reader.format_beside([&writer] { return writer.formatter(); });
  run_progress progress([&reader] { return reader.bytes_total(); });
  bool any = false;
  for (;;) {
    std::uint64_t number = 0;
    formatted_contacts formatted;
    if (reader.next_formatted(formatted)) {
      writer.add_formatted(formatted);
      number = formatted.last_number;
    } else if (const contact* c = reader.next_in_place()) {
      writer.add(*c);
      number = c->number;
    } else {
      break;
    }
    any = true;
    out.check();
    check_stop();
    progress.tick(static_cast<long>(number), reader.bytes_read());
  }
  if (!any && !no_form_error.empty()) fail_plainly(no_form_error);
  writer.end();
  out.check();
}

// What the reader passed over, each kind as a line of its own after the summary; the records
// skipped are in the summary of an append already.
void show_passed_over(const option_input& in, const std::string& input, bool records = true) {
  const input_skips& skips = *in.skips;
  if (records && skips.records > 0) {
    show_plain_line(std::to_string(skips.records) + (skips.records == 1 ? " record" : " records") +
                    " of " + input + " skipped: no call, date or time, or cut off");
  }
  if (skips.lines > 0) {
    show_plain_line(std::to_string(skips.lines) + (skips.lines == 1 ? " line" : " lines") + " of " +
                    input + " skipped: " + skips.lines_shown +
                    (skips.lines > input_skips::lines_shown_max ? ", ..." : ""));
  }
  if (!in.note.empty()) show_plain_line(in.note);
  if (skips.deleted > 0) {
    const std::uint64_t n = skips.deleted;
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

// --adif, --adx and --csv: the contacts of the input as one file by the writer of the
// action's row, then the summary line.
void export_contacts(const option_run& o) {
  protect_run_files(o);
  const std::string no_form_error = nothing_of_form(o);
  option_input in = open_input(o);
  option_output out(o.output);
  const std::unique_ptr<contact_writer> writer = writer_for(o, out.stream());
  transfer(in, *writer, out, no_form_error);
  in.close(o.paths[0]);
  out.commit();
  show_plain_line(writer->summary());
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
  {
    contact_reader& reader = *in.reader;
    run_progress progress([&reader] { return reader.bytes_total(); });
    source.progress = &progress;
    run.run(source);
  }
  in.close(o.paths[0]);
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
      case option_action::adx:
      case option_action::csv:
        export_contacts(o);
        break;
      case option_action::append:
        append_contacts(o);
        break;
      case option_action::confirm:
        protect_run_files(o);
        confirm_contacts(o);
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
