#include "run.h"

#include <memory>

#include "area_table.h"
#include "console.h"
#include "dos_io.h"
#include "hamlog_record.h"
#include "log_record.h"
#include "long_call_log.h"

namespace logxfer {

namespace {

enum class run_mode { listing, hamlog_text, append, append_rewrite };

// The number of paths alone chooses the mode.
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

// Standard output carries the converted text; a write that fails there ends the run rather
// than leaving a cut listing behind a run that reports success.
void check_std_out() {
  if (!std_out().ok()) fatal_usage("Can't write ", "standard output");
}

void convert(const std::vector<std::string>& args) {
  const run_mode mode = mode_for(args.size());
  const std::string& log_path = args[0];

  file_handle log_file;
  if (!log_file.open(log_path, file_handle::mode::read)) {
    fatal_usage("Can't open input file => ", log_path);
  }

  // The area table is loaded, and a new area text file written, before the database is
  // touched: a run that fails here leaves the database as it was.
  std::unique_ptr<area_table> table;
  std::int16_t area_count = 0;
  if (mode != run_mode::listing) {
    table = std::make_unique<area_table>();
    const std::string no_new_text;
    area_count = load_area_table(*table, args[1],
                                 mode == run_mode::append_rewrite ? args[3] : no_new_text);
  }

  block_reader log(log_file);
  log_record record;
  for (;;) {
    long got = log.read(record.bytes, log_record_size);
    if (got < 0) fatal_usage("Can't read input file => ", log_path);
    // The end of the log; a trailing piece shorter than a record is not a record.
    if (got < static_cast<long>(log_record_size)) break;
    record.bytes[log_record_size] = 0;
    if (record.serial() == 0) continue;

    const log_texts texts = decode_log_record(record);
    if (mode == run_mode::listing) {
      print_listing_line(texts, record);
      check_std_out();
      continue;
    }
    log_long_call(texts.call_text);
    const hamlog_record image = build_hamlog_record(record, texts, *table, area_count);
    if (mode == run_mode::hamlog_text) {
      print_hamlog_line(image);
      check_std_out();
    }
  }
  // Nothing was written through the log file, so closing it cannot lose anything.
  log_file.close();

  std_out().flush();
  check_std_out();
}

}  // namespace

int run(const std::vector<std::string>& args) {
  std_out().reset();
  std_err().reset();
  try {
    show_banner();
    convert(args);
  } catch (const fatal_error& e) {
    show_usage(e.message, e.name);
    std_out().flush();
    return 1;
  }
  return show_cursor_and_finish();
}

}  // namespace logxfer
