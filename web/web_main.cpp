// SPDX-License-Identifier: MIT
// The browser page's entry point. The page puts the dropped files in a folder of the in-memory
// file system and calls logxfer_run there with a command line, one argument to a line; the run
// is the same driver as the program's, and its standard output and error stream go to two files
// of that folder, which the page reads back byte for byte.
#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "run.h"

namespace {

std::vector<std::string> arguments_of(std::string_view lines) {
  std::vector<std::string> args;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    args.emplace_back(lines.substr(0, end));
    lines = end == lines.npos ? std::string_view{} : lines.substr(end + 1);
  }
  return args;
}

// Descriptor `fd` on a new empty file, as a shell's redirection gives it.
bool redirect(int fd, const char* path) {
  const int file = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0) return false;
  const bool moved = ::dup2(file, fd) == fd;
  ::close(file);
  return moved;
}

}  // namespace

// The exit status of the run, as the program's; -1 when the standard streams could not be
// set up in `folder`.
extern "C" EMSCRIPTEN_KEEPALIVE int logxfer_run(const char* folder, const char* lines) {
  if (::chdir(folder) != 0) return -1;
  if (!redirect(STDOUT_FILENO, "stdout") || !redirect(STDERR_FILENO, "stderr")) return -1;
  const int status = logxfer::run(arguments_of(lines));
  // The files closed, so that the page reads them whole, and the folder left, so that the
  // page can take it away.
  redirect(STDOUT_FILENO, "/dev/null");
  redirect(STDERR_FILENO, "/dev/null");
  if (::chdir("/") != 0) return -1;
  return status;
}

int main() { return 0; }
