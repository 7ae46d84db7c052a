// SPDX-License-Identifier: MIT
// Shared by the tests that hand the program's dBASE files to independent readers, and its
// loaders tables written by independent writers, all from Debian's archive: running a program
// with its arguments and input, telling whether a reader is installed, and hex texts.
#pragma once

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "process_io.h"

extern char** environ;

namespace logxfer::interop {

struct program_result {
  int status = -1;  // exit status; -1 when the program could not be started or was killed
  std::string out;
  std::string err;
};

// Runs argv[0] (a path, or a name looked up in PATH) with the arguments as they are, no shell in
// between, with input on its standard input.
inline program_result run_program(const std::vector<std::string>& argv,
                                  const std::string& input = {}) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
    posix_spawn_file_actions_addclose(&actions, fd);
  }
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);

  program_result r;
  std::thread writer([&] { testing::write_all_and_close(in[1], spawned == 0 ? input : ""); });
  std::thread error_reader([&] { r.err = testing::drain(err[0]); });
  r.out = testing::drain(out[0]);
  writer.join();
  error_reader.join();
  if (spawned != 0) return r;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// The path of one of the readers' scripts in tests/interop/.
inline std::string script(const std::string& name) {
  return std::string(LOGXFER_SOURCE_DIR) + "/tests/interop/" + name;
}

// True when the program runs and exits with status 0: a reader that is installed.
inline bool runs(const std::vector<std::string>& argv) { return run_program(argv).status == 0; }

// Debian's own interpreters, whose modules the readers are: an interpreter earlier in PATH may
// not see Debian's packages.
inline const std::string python = "/usr/bin/python3";
inline const std::string perl = "/usr/bin/perl";

// Where CI has installed every reader, a missing one is a failure rather than a skip.
inline bool readers_required() { return std::getenv("LOGXFER_REQUIRE_READERS") != nullptr; }

// Skips the test, or fails it where the readers are required, when a reader is not installed.
#define LOGXFER_REQUIRE_READER(available, what, package)                              \
  do {                                                                                \
    if (!(available)) {                                                               \
      if (::logxfer::interop::readers_required()) {                                   \
        FAIL() << what << " is not installed (Debian package " << package << ")";     \
      }                                                                               \
      GTEST_SKIP() << what << " is not installed (Debian package " << package << ")"; \
    }                                                                                 \
  } while (0)

inline std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string unhex(const std::string& text) {
  if (text.size() % 2 != 0) throw std::runtime_error("odd hex text: " + text);
  const auto value = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::runtime_error("not a hex text: " + text);
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    out += static_cast<char>(value(text[i]) * 16 + value(text[i + 1]));
  }
  return out;
}

// The lines of a text, each without its LF (and a CR before it).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t lf = text.find('\n', at);
    if (lf == std::string::npos) lf = text.size();
    std::string line = text.substr(at, lf - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = lf + 1;
  }
  return lines;
}

}  // namespace logxfer::interop
