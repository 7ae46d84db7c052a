// SPDX-License-Identifier: MIT
#include <string>
#include <vector>

#include "host/host_process.h"
#include "run.h"

#ifdef _WIN32
#include "host/dos_io.h"

// Windows hands the command line over in UTF-16, which spells every file name whatever the code
// page; the arguments are kept as UTF-8. The runtime expands no wildcards here either.
int wmain(int argc, wchar_t** argv) {
  logxfer::prepare_process();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(logxfer::utf8_from_wide(argv[i]));
  return logxfer::end_process(logxfer::run(args));
}
#else
int main(int argc, char** argv) {
  logxfer::prepare_process();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return logxfer::end_process(logxfer::run(args));
}
#endif
