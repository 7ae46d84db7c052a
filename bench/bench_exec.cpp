// SPDX-License-Identifier: MIT
// Runs one command for the benchmark and tells how long it took and how much memory it held.
//
//   bench_exec [-o STDOUT_FILE] [-e STDERR_FILE] -- PROGRAM [ARG ...]
//
// Standard input is /dev/null; standard output and the error stream go to the files named (or
// /dev/null). Prints one line: the wall-clock time in seconds, the peak resident set size in
// KiB and the exit status. The time runs from just before the process is started to just after
// it has been waited for; the peak resident size is the kernel's figure for the process and its
// waited-for children (ru_maxrss of wait4, the figure /usr/bin/time reports).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

double seconds_now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int usage() {
  std::fprintf(stderr,
               "usage: bench_exec [-o STDOUT_FILE] [-e STDERR_FILE] -- PROGRAM [ARG ...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out_path = "/dev/null";
  std::string err_path = "/dev/null";
  int a = 1;
  for (; a < argc; ++a) {
    if (std::strcmp(argv[a], "--") == 0) {
      ++a;
      break;
    }
    if (a + 1 >= argc) return usage();
    if (std::strcmp(argv[a], "-o") == 0) {
      out_path = argv[++a];
    } else if (std::strcmp(argv[a], "-e") == 0) {
      err_path = argv[++a];
    } else {
      return usage();
    }
  }
  if (a >= argc) return usage();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0666);
  posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0666);

  const double start = seconds_now();
  pid_t pid;
  const int spawned = posix_spawnp(&pid, argv[a], &actions, nullptr, argv + a, environ);
  if (spawned != 0) {
    std::fprintf(stderr, "bench_exec: cannot start %s: %s\n", argv[a], std::strerror(spawned));
    return 1;
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) < 0) {
    std::perror("bench_exec: wait4");
    return 1;
  }
  const double elapsed = seconds_now() - start;
  posix_spawn_file_actions_destroy(&actions);

  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  std::printf("%.6f %ld %d\n", elapsed, usage.ru_maxrss, exit_status);
  return 0;
}
