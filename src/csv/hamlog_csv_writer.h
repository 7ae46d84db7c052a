// SPDX-License-Identifier: MIT
// Contacts as a HAMLOG CSV file (the layout in hamlog_csv.h), one line each, with the time in
// the zone chosen, and the counts of what the lines could not carry for the summary.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "contact/contact.h"
#include "csv/hamlog_csv.h"
#include "hamlog/hamlog_contact.h"
#include "host/dos_io.h"

namespace logxfer {

// The contacts written, those among them whose line lacks a column that HAMLOG needs, and the
// texts cut to the widths HAMLOG takes, by column.
struct csv_tally {
  std::uint64_t contacts = 0;
  std::uint64_t no_date_time = 0;
  std::uint64_t no_band = 0;
  std::uint64_t no_mode = 0;
  std::array<std::uint64_t, csv_columns> cut{};  // texts cut to their column's width
};

// The line of one contact, its line end a LF, made in buffer (whose memory is reused) and
// counted in tally.
std::string_view hamlog_csv_line(const contact& c, hamlog_zone zone, std::string& buffer,
                                 csv_tally& tally);

// The lines of contacts made on another thread, counted in a tally of their own.
class hamlog_csv_formatter final : public contact_formatter {
 public:
  explicit hamlog_csv_formatter(hamlog_zone zone) : zone_(zone) {}
  void format(const contact& c, std::string& out) override {
    out.append(hamlog_csv_line(c, zone_, line_, tally_));
  }
  // The counts so far, taken: the formatter's own start again from none.
  csv_tally take_tally() { return std::exchange(tally_, csv_tally{}); }

 private:
  hamlog_zone zone_;
  std::string line_;
  csv_tally tally_;
};

class hamlog_csv_writer final : public contact_writer {
 public:
  // out is a DOS text stream: each line's LF goes out as CR LF.
  hamlog_csv_writer(out_stream& out, hamlog_zone zone) : out_(out), zone_(zone) {}

  void begin() override {}
  void add(const contact& c) override;
  void end() override {}

  std::unique_ptr<contact_formatter> formatter() const override;
  void add_formatted(const formatted_contacts& f) override;

  const csv_tally& tally() const { return tally_; }
  // "3 contacts written; columns left empty: 1 no valid date/time", and "; texts cut to
  // HAMLOG's widths: 1 name" where any were cut
  std::string summary() const override;

 private:
  out_stream& out_;
  hamlog_zone zone_;
  std::string line_;  // the room for one line at a time, its memory reused
  csv_tally tally_;
};

}  // namespace logxfer
