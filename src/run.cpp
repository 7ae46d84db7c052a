#include "run.h"

#include <memory>

#include "area_table.h"
#include "console.h"
#include "dos_io.h"
#include "hamlog_db.h"
#include "hamlog_record.h"
#include "log_record.h"
#include "long_call_log.h"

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
      fatal_usage("", "");
  }
}

bool appends(run_mode mode) { return mode == run_mode::append || mode == run_mode::append_rewrite; }

// Standard output carries the converted text; a write that fails there ends the run rather
// than leaving a cut listing behind a run that reports success.
void check_std_out(const out_stream& out) {
  if (!out.ok()) fatal_usage("Can't write ", "standard output");
}

// Everything one run holds from its start to its end.
struct conversion {
  run_mode mode = run_mode::listing;
  std::string log_path;
  file_handle log_file;
  std::unique_ptr<area_table> table;
  std::unique_ptr<hamlog_db> db;
  long_call_log long_calls;
};

void open_station_log(conversion& run) {
  if (!run.log_file.open(run.log_path, file_handle::mode::read)) {
    fatal_usage("Can't open input file => ", run.log_path);
  }
}

void load_areas(conversion& run, const std::vector<std::string>& args) {
  const std::string new_text_path = run.mode == run_mode::append_rewrite ? args[3] : "";
  run.table = std::make_unique<area_table>();
  load_area_table(*run.table, args[1], new_text_path, console_progress());
}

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
    out.write(hamlog_line(image));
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
  for (;;) {
    long got = log.read(record.bytes, log_record_size);
    if (got < 0) fatal_usage("Can't read input file => ", run.log_path);
    // The end of the log; a trailing piece shorter than a record is not a record.
    if (got < static_cast<long>(log_record_size)) return;
    record.bytes[log_record_size] = 0;
    if (record.serial() != 0) convert_record(run, record);
  }
}

void convert(const std::vector<std::string>& args) {
  conversion run;
  run.mode = mode_for(args.size());
  run.log_path = args[0];

  // The new area text file is written afresh; it must never take the place of the log, the
  // table it is made from, or the database, even one that this run is yet to create.
  if (run.mode == run_mode::append_rewrite) {
    for (std::size_t i = 0; i < 3; ++i) protect_from_overwrite(args[i]);
  }

  // The order is fixed: a run that cannot open its log or load its area table never touches
  // the database.
  open_station_log(run);
  if (run.mode != run_mode::listing) load_areas(run, args);
  if (appends(run.mode)) run.db = open_hamlog_db(args[2]);

  record_loop(run);

  // The long-callsign log stays open for the whole record loop and is closed before the
  // database is finished, so that a failing close leaves the database's header as it was.
  close_long_call_log(run.long_calls);
  run.log_file.close();
  if (run.db) {
    finish_hamlog_db(*run.db);
    close_hamlog_db(*run.db);
  }
  std_out().flush();
  check_std_out(std_out());
}

}  // namespace

int run(const std::vector<std::string>& args) {
  std_out().reset();
  std_err().reset();
  clear_overwrite_protection();
  try {
    show_banner();
    convert(args);
  } catch (const fatal_error& e) {
    show_usage(e.message, e.name);
    // The lines converted before the error still go out. Once a write of standard output has
    // failed, nothing more does: it would land behind the lost lines as if they had been there.
    if (std_out().ok()) std_out().flush();
    return 1;
  }
  return show_cursor_and_finish();
}

}  // namespace logxfer
