// SPDX-License-Identifier: MIT
// The ADIF writer of the option runs: contacts in, an ADI or ADX file out on the stream it is
// given (its header, one record per contact and its end), and the counts of its summary line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "adif/adif_summary.h"
#include "adif/adif_writer.h"
#include "contact/contact.h"
#include "host/dos_io.h"

namespace logxfer {

// The ADIF form of a time: "YYYYMMDD HHMMSS".
std::string adif_timestamp(const calendar_time& t);

// The records of contacts made on another thread, with a writer and counts of their own.
class adif_record_formatter final : public contact_formatter {
 public:
  adif_record_formatter(adif_form form, std::string_view created, std::string_view source,
                        const adif_station& station);
  void format(const contact& c, std::string& out) override;
  // The counts so far, taken: the formatter's own start again from none.
  adif_tally take_tally();

 private:
  adif_writer writer_;
  adif_station station_;
  adif_tally tally_;
  adif_values values_;
  std::size_t bytes_not_shift_jis_taken_ = 0;
};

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

  std::unique_ptr<contact_formatter> formatter() const override;
  void add_formatted(const formatted_contacts& f) override;

 private:
  void put_text();
  void put_header(const std::vector<adif_user_field>* user_fields);

  adif_form form_;
  out_stream& out_;
  std::string created_;  // the CREATED_TIMESTAMP, and what the contacts come from
  std::string source_;
  adif_writer writer_;
  adif_station station_;
  adif_tally tally_;
  adif_values values_;  // one contact's values at a time, reused
  std::string text_;    // one piece of the file at a time, reused
  bool header_written_ = false;
  std::size_t formatted_bytes_not_shift_jis_ = 0;
};

}  // namespace logxfer
