// SPDX-License-Identifier: MIT
// The long-callsign log: call signs too long for HAMLOG's six-character CALLS field are noted,
// one line each, in LOGXFER.ERR in the directory that TMP names.
#pragma once

#include <cstddef>
#include <string>

#include "host/dos_io.h"

namespace logxfer {

inline constexpr const char* long_call_log_name = "LOGXFER.ERR";

// The log's path under TMP as it is now: its folder's prefix, then long_call_log_name.
std::string long_call_log_path();

// The log of one run. It is opened at the first call sign it takes, under the TMP of that
// moment, and stays open until close_long_call_log or, after a fatal error, until it goes.
//
// Lines are gathered and handed to the system in batches, each one write of whole lines: with
// every write at the end of the file, runs that log at the same time never mix halves of lines.
// A batch goes out before anything that depends on its lines: before each block of database
// records (hamlog_db calls flush_long_call_log), before standard output is written in HAMLOG
// text mode, at the close, and when the log goes after a fatal error. So no record is ever in
// the database or on standard output while its long call sign is not yet in the log.
struct long_call_log {
  long_call_log() = default;
  long_call_log(const long_call_log&) = delete;
  long_call_log& operator=(const long_call_log&) = delete;
  // Hands the lines it holds to the file (the failure road of a run: the run already reports
  // its error).
  ~long_call_log();

  std::string path;         // as TMP named it at the opening
  out_stream stream{true};  // a DOS text stream, only ever appended to
  // The stream that carries the records of these call signs (standard output in HAMLOG text
  // mode), or nullptr. When a batch cannot be written, the bytes it took in from the batch's
  // first line on are kept from its file.
  out_stream* lines_behind = nullptr;
  std::size_t covered = 0;  // lines_behind's buffered bytes when the batch's first line came
};

// Notes the call sign when it runs into the seventh character; a seventh character that is a
// blank or a slash means it fits. The line waits in the batch; a batch with no room for it is
// written first.
void log_long_call(long_call_log& log, const char* call_text);

// Hands the gathered lines to the file in one write: "Can't write " when that fails.
void flush_long_call_log(long_call_log& log);

// Writes the gathered lines ("Can't write ") and closes the log when this run opened it:
// "File close error " when the close fails.
void close_long_call_log(long_call_log& log);

}  // namespace logxfer
