// SPDX-License-Identifier: MIT
#include "e2e_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "process_io.h"

namespace logxfer::testing {

namespace {

std::string env_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// Absolute, since the program runs in a directory of its own.
std::string binary_under_test() {
  return std::filesystem::absolute(env_or("LOGXFER_E2E_BINARY", LOGXFER_BINARY)).string();
}
std::string runner() { return env_or("LOGXFER_E2E_RUNNER", ""); }

// Wine hands these variables of the Unix environment to a Windows program only under a "WINE"
// prefix (WINETMP becomes TMP); the plain names it leaves out. The prefix that the tests run in has
// no TMP or TEMP of its own in the registry, so that an unset variable stays unset.
bool wine_renames(const std::string& name) {
  return name == "TMP" || name == "TEMP" || name == "PATH" || name == "HOME" || name == "PWD";
}

bool under_wine() {
  std::string r = runner();
  std::string base = r.substr(r.find_last_of('/') + 1);
  return base.rfind("wine", 0) == 0;
}

// In the child: connects fd to the named file, or to the write end of a pipe.
void redirect(int fd, const std::string& path, int pipe_write_end) {
  if (!path.empty()) {
    int target = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (target < 0) _exit(120);
    dup2(target, fd);
    close(target);
  } else {
    dup2(pipe_write_end, fd);
  }
}

}  // namespace

bool windows_target() {
  std::string b = binary_under_test();
  if (b.size() < 4) return false;
  std::string tail = b.substr(b.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".exe";
}

std::string native(const std::string& text) { return windows_target() ? dos(text) : text; }

namespace {

// Runs argv_text (the runner, when there is one, already in front) in the directory dir.
run_result run_command(const std::string& dir, std::vector<std::string> argv_text,
                       const run_options& options, bool drop_privileges) {
  int out_pipe[2], err_pipe[2], in_pipe[2] = {-1, -1};
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
  if (options.stdin_pipe && pipe(in_pipe) != 0) throw std::runtime_error("pipe failed");

  const bool wine = under_wine();
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(121);
    for (const auto& [name, value] : options.env) {
      std::string set_name = wine && wine_renames(name) ? "WINE" + name : name;
      if (value) {
        setenv(set_name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(set_name.c_str());
      }
    }
    redirect(STDOUT_FILENO, options.stdout_path, out_pipe[1]);
    redirect(STDERR_FILENO, options.stderr_path, err_pipe[1]);
    close(out_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[0]);
    close(err_pipe[1]);
    if (options.stdin_pipe) {
      dup2(in_pipe[0], STDIN_FILENO);
      close(in_pipe[0]);
      close(in_pipe[1]);
    } else {
      const char* in_path = options.stdin_path.empty() ? "/dev/null" : options.stdin_path.c_str();
      int in = open(in_path, O_RDONLY);
      if (in < 0) _exit(123);
      dup2(in, STDIN_FILENO);
    }
    if (options.close_stdin) close(STDIN_FILENO);
    if (options.close_stdout) close(STDOUT_FILENO);
    if (options.close_stderr) close(STDERR_FILENO);
    if (options.file_size_limit > 0) {
      signal(SIGXFSZ, wine ? SIG_IGN : SIG_DFL);
      rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                   static_cast<rlim_t>(options.file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (drop_privileges && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(122);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close(out_pipe[1]);
  close(err_pipe[1]);
  std::thread in_writer;
  if (options.stdin_pipe) {
    close(in_pipe[0]);
    in_writer = std::thread([&] { write_all_and_close(in_pipe[1], *options.stdin_pipe); });
  }
  run_result result;
  // Both pipes are drained at once so that neither stream can block the child.
  std::thread err_reader([&] { result.err = drain(err_pipe[0]); });
  result.out = drain(out_pipe[0]);
  err_reader.join();
  if (in_writer.joinable()) in_writer.join();
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

std::vector<std::string> logxfer_command(const std::vector<std::string>& args) {
  std::vector<std::string> command{binary_under_test()};
  if (!runner().empty()) command.insert(command.begin(), runner());
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

std::string environment_name(const std::string& name) {
  return under_wine() && wine_renames(name) ? "WINE" + name : name;
}

run_result run_logxfer(const std::string& dir, const std::vector<std::string>& args,
                       const run_options& options) {
  // Under Wine the program runs as the prefix's owner; the read-only attribute does the rest.
  const bool drop_privileges = options.unprivileged && !under_wine() && geteuid() == 0;
  std::string binary = binary_under_test();
  if (drop_privileges) {
    // The build tree may be closed to other users: the unprivileged user runs a copy.
    std::string copy = dir + "/.logxfer";
    std::filesystem::copy_file(binary, copy, std::filesystem::copy_options::overwrite_existing);
    binary = copy;
  }
  std::vector<std::string> argv_text{binary};
  if (!runner().empty()) argv_text.insert(argv_text.begin(), runner());
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  return run_command(dir, std::move(argv_text), options, drop_privileges);
}

namespace {

// The ja_JP.UTF-8 locale in a folder of its own, which LOCPATH names: the machine's own set of
// locales stays as it is.
const std::string& japanese_locale_dir() {
  static temp_dir dir;
  static const bool made = [] {
    const run_result r = run_command(
        dir.path(), {"localedef", "-i", "ja_JP", "-f", "UTF-8", dir / "ja_JP.UTF-8"}, {}, false);
    return r.status == 0 && file_exists(dir / "ja_JP.UTF-8/LC_CTYPE");
  }();
  if (!made) {
    throw std::runtime_error(
        "localedef could not make the ja_JP.UTF-8 locale; its sources come with Debian's "
        "package locales");
  }
  return dir.path();
}

}  // namespace

void use_code_page(run_options& options, code_page page) {
  if (!under_wine()) return;
  // LC_ALL too, so that no locale setting of the caller's environment takes precedence.
  const std::string locale = page == code_page::shift_jis_932 ? "ja_JP.UTF-8" : "C.UTF-8";
  options.env["LANG"] = locale;
  options.env["LC_ALL"] = locale;
  if (page == code_page::shift_jis_932) {
    options.env["LOCPATH"] = japanese_locale_dir();
  } else {
    options.env["LOCPATH"] = std::nullopt;
  }
}

run_result run_windows_command(const std::string& dir, const std::vector<std::string>& command) {
  std::vector<std::string> argv_text{runner()};
  argv_text.insert(argv_text.end(), command.begin(), command.end());
  return run_command(dir, std::move(argv_text), {}, false);
}

std::string wine_short_name(const std::string& dir, const std::string& name) {
  // Each line of `dir /x` ends in the short name, when there is one, and the long name.
  const run_result r = run_windows_command(dir, {"cmd", "/c", "dir", "/x", name});
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() <= name.size() ||
        line.compare(line.size() - name.size(), name.size(), name) != 0) {
      continue;
    }
    std::istringstream words(line.substr(0, line.size() - name.size()));
    std::string word, last;
    while (words >> word) last = word;
    // Without a short name of its own the word before the name is the file's size.
    const bool size = last.find_first_not_of("0123456789,") == std::string::npos;
    return size ? std::string() : last;
  }
  return {};
}

std::string wine_z_path(const std::string& posix_path) {
  std::string path = "Z:" + posix_path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

wine_drive::wine_drive(const std::string& folder) {
  const char* prefix = std::getenv("WINEPREFIX");
  const std::string devices =
      (prefix != nullptr && *prefix != '\0' ? std::string(prefix) : env_or("HOME", "") + "/.wine") +
      "/dosdevices/";
  // The first letter from y down that the prefix does not use.
  for (char c = 'y'; c >= 'd'; --c) {
    const std::string link = devices + c + ":";
    std::error_code ignored;
    const auto type = std::filesystem::symlink_status(link, ignored).type();
    if (type != std::filesystem::file_type::not_found) continue;
    std::filesystem::create_directory_symlink(folder, link);
    link_ = link;
    letter_ = {static_cast<char>(std::toupper(static_cast<unsigned char>(c))), ':'};
    return;
  }
  throw std::runtime_error("no free drive letter in " + devices);
}

wine_drive::~wine_drive() {
  std::error_code ignored;
  std::filesystem::remove(link_, ignored);
}

}  // namespace logxfer::testing
