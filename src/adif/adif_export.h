// SPDX-License-Identifier: MIT
// The ADIF writer of the option runs: contacts in, an ADI or ADX file out on the stream it is
// given (its header, one record per contact and its end), and the counts of its summary line.
#pragma once

#include <string>
#include <string_view>

#include "adif/adif_summary.h"
#include "adif/adif_writer.h"
#include "contact/contact.h"
#include "host/dos_io.h"

namespace logxfer {

// The ADIF form of a time: "YYYYMMDD HHMMSS".
std::string adif_timestamp(const calendar_time& t);

class adif_export final : public contact_writer {
 public:
  // created is the time of the run in UTC, the file's CREATED_TIMESTAMP; source names what the
  // contacts come from ("a station log"); station is what every record gets.
  adif_export(adif_form form, out_stream& out, const calendar_time& created,
              std::string_view source, adif_station station);

  // Refuses an ADX on a system that cannot convert Shift-JIS. The header goes out with the
  // first contact, or at the end of a file of none.
  void begin() override;
  void add(const contact& c) override;
  // The end of the file.
  void end() override;

  // The summary line without the program's name: what was written, what was left out.
  std::string summary() const override;

 private:
  void put_text();
  void put_header(const std::vector<adif_user_field>* user_fields);

  adif_form form_;
  out_stream& out_;
  adif_writer writer_;
  adif_station station_;
  adif_tally tally_;
  adif_values values_;  // one contact's values at a time, reused
  std::string text_;    // one piece of the file at a time, reused
  bool header_written_ = false;
};

}  // namespace logxfer
