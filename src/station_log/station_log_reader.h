// SPDX-License-Identifier: MIT
// The station log as contacts: each non-empty 64-byte record, with the area name its area code
// finds in the area table as QTH, becomes one contact for the option runs' writers.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "area/area_table.h"
#include "contact/contact.h"
#include "host/dos_io.h"
#include "station_log/log_record.h"
#include "station_log/log_record_stream.h"

namespace logxfer {

// The name of standard input among the paths of an option run.
inline constexpr std::string_view standard_input_path = "-";

// One decoded record as a contact; qth is the area name found for its area code (empty when
// none or without an area table). Every member of c is set afresh, its memory reused.
void contact_of_record(const log_record& record, const log_texts& texts, std::string_view qth,
                       contact& c);

class station_log_reader final : public contact_reader {
 public:
  // Opens the log at path ("-": standard input); a log that cannot be opened ends the run
  // through fatal_usage.
  explicit station_log_reader(const std::string& path);

  // The area table whose names fill QTH; without one no contact has a QTH. The table outlives
  // the reader.
  void look_up_areas_in(const area_table& table) { table_ = &table; }

  bool next(contact& c) override;
  std::uint64_t bytes_read() const override { return records_->bytes_read(); }
  // Asked of the file at the first call only: a run that shows no progress asks nothing.
  std::uint64_t bytes_total() const override;

  // The open log, for the run's checks of which file is which.
  file_handle& file() { return file_; }

 private:
  mutable file_handle file_;
  mutable std::optional<std::uint64_t> size_;
  std::unique_ptr<log_record_stream> records_;
  const area_table* table_ = nullptr;
  log_record record_;
};

}  // namespace logxfer
