#include "run.h"

#include <memory>
#include <string_view>

#include "adif/adif_export.h"
#include "area/area_table.h"
#include "console/console.h"
#include "console/run_progress.h"
#include "front_door.h"
#include "hamlog/hamlog_db.h"
#include "hamlog/hamlog_record.h"
#include "hamlog/long_call_log.h"
#include "host/dos_io.h"
#include "host/host_process.h"
#include "station_log/log_record.h"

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

// Everything one run holds from its start to its end.
struct conversion {
  run_mode mode = run_mode::listing;
  std::string log_path;
  file_handle log_file;
  std::unique_ptr<area_table> table;
  std::unique_ptr<hamlog_db> db;
  // The ADIF file of an export run (--adif, --adx), which takes every record instead.
  std::unique_ptr<adif_export> adif;
  // Last, so that after a fatal error its lines reach the file before the database is put back.
  long_call_log long_calls;
  // The progress line of an option run, null in the positional runs.
  run_progress* progress = nullptr;
};

void open_station_log(conversion& run) {
  if (!run.log_file.open(run.log_path, file_handle::mode::read)) {
    fatal_usage(message::cant_open_input, run.log_path);
  }
}

void load_areas(conversion& run, const std::vector<std::string>& args, progress_sink& shown) {
  const std::string new_text_path = run.mode == run_mode::append_rewrite ? args[3] : "";
  run.table = std::make_unique<area_table>();
  load_area_table(*run.table, args[1], new_text_path, shown);
}

// An export run: the record as ADIF, its QTH the one its HAMLOG image gets from the area table.
void export_record(conversion& run, const log_record& record, const log_texts& texts) {
  constexpr hamlog_place qth_field = hamlog_field_place("QTH");
  std::string_view qth;
  hamlog_record image;
  if (run.table) {
    image = build_hamlog_record(record, texts, *run.table);
    qth = {image.bytes + qth_field.offset, qth_field.length};
  }
  run.adif->add(record, texts, qth);
  check_std_out();
}

// What becomes of one non-empty record in the run's mode.
void convert_record(conversion& run, const log_record& record) {
  const log_texts texts = decode_log_record(record);
  if (run.adif) {
    export_record(run, record, texts);
    return;
  }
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

// Reads the log one 64-byte record at a time to its end; records with serial 0 are empty.
void record_loop(conversion& run) {
  block_reader log(run.log_file);
  log_record record;
  for (long records = 1;; ++records) {
    long got = log.read(record.bytes, log_record_size);
    if (got < 0) fatal_usage(message::cant_read_input, run.log_path);
    // The end of the log; a trailing piece shorter than a record is not a record.
    if (got < static_cast<long>(log_record_size)) return;
    check_stop();
    record.bytes[log_record_size] = 0;
    if (record.serial() != 0) convert_record(run, record);
    if (run.progress) run.progress->tick(records, records * std::uint64_t{log_record_size});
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
  open_station_log(run);
  if (run.mode != run_mode::listing) load_areas(run, args, console_progress());
  if (appends(run.mode)) {
    // A database that is the log itself would read back every record appended to it, without
    // end.
    if (run.log_file.is_at(args[2])) fatal_usage(message::cant_open, args[2]);
    run.db = open_hamlog_db(args[2]);
    run.db->long_calls = &run.long_calls;
  }
  if (run.mode == run_mode::hamlog_text) run.long_calls.lines_behind = &std_out();

  record_loop(run);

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

// --adif and --adx: the station log opened and the area table loaded as HAMLOG text mode does
// (its console lines not shown), then every contact as one ADIF record on standard output.
void export_contacts(adif_form form, const std::vector<std::string>& paths) {
  conversion run;
  run.log_path = paths[0];
  open_station_log(run);
  if (paths.size() == 2) load_areas(run, paths, no_progress());
  run.adif = std::make_unique<adif_export>(form, utc_time());
  run.adif->start();
  run_progress progress(run.log_file);
  run.progress = &progress;
  record_loop(run);
  run.log_file.close();
  run.adif->finish();
  std_out().flush();
  check_std_out();
  progress.clear();
  run.adif->show_summary();
}

// A run of an option: no banner and no usage text; an error is one plain line and status 1.
int run_option(front_door door, const std::vector<std::string>& args) {
  try {
    check_option_paths(args);
    const std::vector<std::string> paths(args.begin() + 1, args.end());
    switch (door) {
      case front_door::help:
        show_help();
        break;
      case front_door::version:
        show_version();
        break;
      case front_door::adif:
        export_contacts(adif_form::adi, paths);
        break;
      case front_door::adx:
        export_contacts(adif_form::adx, paths);
        break;
      case front_door::positional:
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
  if (const front_door door = front_door_of(args); door != front_door::positional) {
    return run_option(door, args);
  }
  try {
    show_banner();
    convert(args);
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
