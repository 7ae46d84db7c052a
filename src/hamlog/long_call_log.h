// The long-callsign log: call signs too long for HAMLOG's six-character CALLS field are noted,
// one line each, in LOGXFER.ERR in the directory that TMP names.
#pragma once

#include <string>

#include "host/dos_io.h"

namespace logxfer {

inline constexpr const char* long_call_log_name = "LOGXFER.ERR";

// The log's path under TMP as it is now: its folder's prefix, then long_call_log_name.
std::string long_call_log_path();

// The log of one run. It is opened at the first call sign it takes, under the TMP of that
// moment, and stays open until close_long_call_log or, after a fatal error, until it goes.
struct long_call_log {
  std::string path;         // as TMP named it at the opening
  out_stream stream{true};  // a DOS text stream, only ever appended to
};

// Appends the call sign to the log when it runs into the seventh character; a seventh
// character that is a blank or a slash means it fits. Each line is handed to the system as it
// is logged, so that a run that is killed leaves every line it logged.
void log_long_call(long_call_log& log, const char* call_text);

// Closes the log when this run opened it: "File close error " when that fails.
void close_long_call_log(long_call_log& log);

}  // namespace logxfer
