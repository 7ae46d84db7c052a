// SPDX-License-Identifier: MIT
// The status lines and progress counters, byte for byte. The other tests build the texts they
// expect from the program's own formats (tests/support/console_texts.h); this one states them.
#include "console_texts.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "console/console.h"

namespace logxfer {
namespace {

TEST(ConsoleTexts, StatusLinesAndCountersAreTheOldProgramsBytes) {
  struct {
    const char* format;
    const char* shown;  // with the path ALLJA.TXT, line ends as the DOS text stream writes them
  } lines[] = {
      {status::read, "\x1b[42m Read:   ALLJA.TXT \x1b[m\r\n\t"},
      {status::scramble, "\x1b[42m Scr.:   ALLJA.TXT \x1b[m\r\n\r\n"},
      {status::sort, "\x1b[42m Sort:   ALLJA.TXT \x1b[m\r\n\r\n"},
      {status::write, "\x1b[42m Write:  ALLJA.TXT \x1b[m\r\n\t"},
      {status::create, "\x1b[45m Create: ALLJA.TXT \x1b[m\r\n\r\n"},
      {status::append, "\x1b[42m Append: ALLJA.TXT \x1b[m\r\n\t"},
  };
  for (const auto& l : lines) {
    EXPECT_EQ(testing::status_line(l.format, "ALLJA.TXT"), l.shown) << l.format;
    memory_progress memory;
    memory.status_line(l.format, "ALLJA.TXT");
    EXPECT_EQ(testing::dos(memory.text()), l.shown) << l.format;
  }

  // Six columns back, then the count right-aligned in six columns, wider counts in full.
  const std::string counted = "\x1b[6D     0\x1b[6D     1\x1b[6D 99999\x1b[6D999999\x1b[6D1000000";
  memory_progress memory;
  for (long n : {0L, 1L, 99999L, 999999L, 1000000L}) memory.progress(n);
  memory.end_progress_line();
  EXPECT_EQ(memory.text(), counted + "\n\n");
  EXPECT_EQ(testing::counters(0, 1) + testing::counters(99999, 99999) +
                testing::counters(999999, 1000000) + testing::end_of_counters,
            counted + "\r\n\r\n");
}

// An option run's line for a report of fatal_usage: the plain wording, the name when the message
// takes one and it is not empty, and the system's reason when the message takes one and errno
// held one.
TEST(PlainLines, ReportOfFatalUsageInPlainWords) {
  const std::string no_entry = std::strerror(ENOENT);
  const std::string no_space = std::strerror(ENOSPC);
  struct {
    const fatal_message& message;
    const char* name;
    int error_number;
    std::string plain;
  } cases[] = {
      {message::cant_open_input, "ZQ.DAT", ENOENT, "cannot open ZQ.DAT: " + no_entry},
      {message::cant_read, "ALLJA.TXT", EIO,
       std::string("cannot read ALLJA.TXT: ") + std::strerror(EIO)},
      {message::cant_write, standard_output_name, 0, "cannot write standard output"},
      {message::file_write_err, "", ENOSPC, "cannot write: " + no_space},
      {message::file_write_err, "NEW.TXT", ENOSPC, "cannot write NEW.TXT: " + no_space},
      // errno left from an earlier call is no reason for a file of the wrong kind.
      {message::not_a_hamlog_database, "X.DBF", ENOENT, "not a HAMLOG database: X.DBF"},
      {message::too_many_data, "", EIO, "too many entries in the area table (at most 7,999)"},
      {message::memory_allocation_error, "", ENOMEM, "not enough memory for the area table"},
  };
  for (const auto& c : cases) {
    const fatal_error e{&c.message, c.name, c.error_number, {}};
    EXPECT_EQ(plain_text_of(e), c.plain) << c.message.dos;
  }
}

}  // namespace
}  // namespace logxfer
