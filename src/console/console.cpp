// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "base/decimal_text.h"

namespace logxfer {

namespace {

// The revision keywords the banner quotes from.
constexpr const char* revision_keyword = "$Revision: 3.26 $";
constexpr const char* date_keyword = "$Date: 92/10/21 20:28:28 $";

constexpr const char* banner_format =
    "\x1b[>5h\x1b[2J        \x1b[46m LOGXFER.EXE %.4s \x1b[47m    ZQ to TXT/HAMLOG   %.8s "
    "Velmoranthi \x1b[m\n\n";

constexpr const char* usage_format =
    "\n\a  \x1b[4m Usage\x1b[m     (p=pass)\n\n"
    "    LOGXFER p\\ZQ_f_name                                           (out=con)\n"
    "    LOGXFER p\\ZQ_f_name                      > p\\ZQ_txt_f_name\n\n"
    "    LOGXFER p\\ZQ_f_name p\\ALLJA.TXT(DAT/DBF)                      (out=con)\n"
    "    LOGXFER p\\ZQ_f_name p\\ALLJA.TXT(DAT/DBF) > p\\HAMLOG_txt_f_name\n\n"
    "    LOGXFER p\\ZQ_f_name p\\ALLJA.TXT(DAT/DBF) p\\MOULOG.DBF\n"
    "    LOGXFER p\\ZQ_f_name p\\ALLJA.TXT(DAT/DBF) p\\MOULOG.DBF p\\new_ALLJA.TXT\n\n"
    "    \x1b[45m%s%s\x1b[m\x1b[>5l\n\n";
static_assert(std::char_traits<char>::length(usage_format) == 472);

// A person at a terminal should see a running counter move: the error stream is written out at
// least this often while counters run.
constexpr auto progress_flush_interval = std::chrono::milliseconds(100);
// The clock is read once every this many counters, not for each one: a counter costs less than
// reading the clock, and 256 of them take far less than the interval.
constexpr unsigned progress_clock_stride = 256;
std::chrono::steady_clock::time_point last_progress_flush;
unsigned progress_since_clock = 0;

// progress_format, "\x1b[6D%6ld": six columns back, the count right-aligned in six columns. The
// counters of a run go up by one, so the text of the count shown last is kept: the next count's
// text is that text with its last digit raised, the carry going into the digits before it.
constexpr char progress_prefix[] = {'\x1b', '[', '6', 'D'};
static_assert(std::string_view(progress_format)
                  .starts_with(std::string_view(progress_prefix, sizeof progress_prefix)));
std::string_view progress_text(long count) {
  static long last_count = -1;
  static char text[sizeof progress_prefix + decimal_text_max] = {'\x1b', '[', '6', 'D'};
  static std::size_t length = 0;
  char* const digits = text + sizeof progress_prefix;
  constexpr long six_digits_end = 1000000;
  if (last_count >= 0 && last_count + 1 < six_digits_end && count == last_count + 1) {
    std::size_t i = 5;  // the count before had fewer than six nines: the carry stops in time
    for (; digits[i] == '9'; --i) digits[i] = '0';
    digits[i] = digits[i] == ' ' ? '1' : static_cast<char>(digits[i] + 1);
  } else {
    length = sizeof progress_prefix + put_decimal(digits, count, 6);
  }
  last_count = count;
  return {text, length};
}

out_stream& standard_stream(out_stream& s, file_handle (*standard)()) {
  if (!s.file().is_open()) s.attach(standard());
  return s;
}

}  // namespace

out_stream& std_out() {
  static out_stream s(true);
  return standard_stream(s, file_handle::standard_output);
}

out_stream& std_err() {
  static out_stream s(true);
  return standard_stream(s, file_handle::standard_error);
}

void fatal_usage(const fatal_message& message, std::string_view name) {
  throw fatal_error{&message, std::string(name), errno, {}};
}

void fatal_usage(const fatal_message& message, std::string_view name, std::string_view plain_name) {
  throw fatal_error{&message, std::string(name), errno, std::string(plain_name)};
}

void fail_plainly(std::string text) { throw plain_error{std::move(text)}; }

std::string plain_text_of(const fatal_error& error) {
  const fatal_message& m = *error.message;
  std::string text = m.plain;
  if (m.tail == plain_tail::nothing) return text;
  const std::string& name = error.plain_name.empty() ? error.name : error.plain_name;
  if (!name.empty()) text.append(" ").append(name);
  if (m.tail == plain_tail::name_and_reason && error.error_number != 0) {
    text.append(": ").append(std::strerror(error.error_number));
  }
  return text;
}

void show_plain_line(std::string_view text) {
  // A plain line, with this host's own line end: nothing of the PC-9801 console here.
  std_err().write_native("logxfer: ");
  // Paths in the text are shown as the status lines show them: on Windows in the bytes of the
  // ANSI code page.
  std_err().write_native(code_page_spelling(std::string(text)));
  std_err().write_native("\n");
  std_err().flush();
}

void show_banner() {
  std_err().print(banner_format, revision_keyword + 11, date_keyword + 7);
  std_err().flush();
}

void show_status_line(const char* format, const std::string& path) {
  std_err().print(format, code_page_spelling(path).c_str());
  std_err().flush();
  last_progress_flush = std::chrono::steady_clock::now();
}

void show_progress(long count) {
  std_err().write(progress_text(count));
  if (++progress_since_clock < progress_clock_stride) return;
  progress_since_clock = 0;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_progress_flush >= progress_flush_interval) {
    std_err().flush();
    last_progress_flush = now;
  }
}

void end_progress_line() { std_err().write(progress_line_end); }

progress_sink& no_progress() {
  struct silent_sink final : progress_sink {
    void status_line(const char*, const std::string&) override {}
    void progress(long) override {}
    void end_progress_line() override {}
  };
  static silent_sink sink;
  return sink;
}

progress_sink& console_progress() {
  struct console_sink final : progress_sink {
    void status_line(const char* format, const std::string& path) override {
      show_status_line(format, path);
    }
    void progress(long count) override { show_progress(count); }
    void end_progress_line() override { logxfer::end_progress_line(); }
  };
  static console_sink sink;
  return sink;
}

void memory_progress::status_line(const char* format, const std::string& path) {
  const int n = std::snprintf(nullptr, 0, format, path.c_str());
  if (n <= 0) return;
  const std::size_t at = text_.size();
  text_.resize(at + static_cast<std::size_t>(n) + 1);
  std::snprintf(text_.data() + at, static_cast<std::size_t>(n) + 1, format, path.c_str());
  text_.pop_back();
}

void memory_progress::progress(long count) { text_ += progress_text(count); }

void memory_progress::end_progress_line() { text_ += progress_line_end; }

void show_usage(std::string_view message, std::string_view name) {
  const std::string m(message), n(name);
  std_err().print(usage_format, m.c_str(), code_page_spelling(n).c_str());
  std_err().flush();
}

int show_cursor_and_finish() {
  // Only this last write decides the status: what came before is written out first and its
  // result, like that of every other write to the error stream, is not looked at.
  std_err().flush();
  std_err().reset();
  std_err().write("\x1b[>5l\n");
  return std_err().flush() ? 0 : 255;
}

}  // namespace logxfer
