// The long-callsign log: call signs too long for HAMLOG's six-character CALLS field are noted,
// one line each, in LOGXFER.ERR in the directory that TMP names.
#pragma once

#include <string>

namespace logxfer {

inline constexpr const char* long_call_log_name = "LOGXFER.ERR";

// Appends the call sign to the log when it runs into the seventh character; a seventh
// character that is a blank or a slash means it fits. The file is opened and closed again for
// every call sign it takes.
void log_long_call(const char* call_text);

}  // namespace logxfer
