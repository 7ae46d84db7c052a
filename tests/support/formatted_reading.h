// SPDX-License-Identifier: MIT
// The run's loop over a reader whose threads put its contacts in a writer's form, with a
// formatter that writes each contact's members but its number: what the loop takes, checked as
// a writer would take it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adi_reading.h"

namespace logxfer {

// A formatter that writes each contact's members but its number, a line each, and counts them.
struct member_lines final : contact_formatter {
  std::uint64_t contacts = 0;
  void format(const contact& c, std::string& out) override {
    contact unnumbered = c;
    unnumbered.number = 0;
    out.append(contact_text(unnumbered, {})).append("\n");
    ++contacts;
  }
};

// What the run's loop takes from a reader whose threads format its contacts: each contact's
// line (formatted there, or made here of a contact given whole), the numbers given (the last
// of each formatted part) and the count of contacts formatted.
struct formatted_reading {
  std::vector<std::string> lines;
  std::vector<std::uint64_t> numbers;
  std::uint64_t formatted = 0;
};

inline formatted_reading read_formatted(contact_reader& reader) {
  reader.format_beside([] { return std::make_unique<member_lines>(); });
  formatted_reading got;
  for (;;) {
    formatted_contacts f;
    if (reader.next_formatted(f)) {
      std::string_view bytes = f.bytes;
      std::uint64_t lines = 0;
      for (std::size_t end; (end = bytes.find('\n')) != std::string_view::npos; ++lines) {
        got.lines.emplace_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
      }
      // Each formatted part counted by its own formatter, its count taken as a writer takes it.
      EXPECT_EQ(lines, f.contacts);
      EXPECT_EQ(std::exchange(static_cast<member_lines&>(*f.counts).contacts, 0), f.contacts);
      got.formatted += f.contacts;
      got.numbers.push_back(f.last_number);
    } else if (const contact* c = reader.next_in_place()) {
      member_lines here;
      std::string line;
      here.format(*c, line);
      line.pop_back();
      got.lines.push_back(line);
      got.numbers.push_back(c->number);
    } else {
      return got;
    }
  }
}

}  // namespace logxfer
