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

  // A record without a call, or without a valid date and time, is no contact: it is passed over
  // and told to the listener, which outlives the reader.
  void tell_skips_to(skip_listener& skips) { skips_ = &skips; }

  bool next(contact& c) override;
  // The records handed out, not those read ahead.
  std::uint64_t bytes_read() const override { return handed_out_ * log_record_size; }
  // Asked of the file at the first call only: a run that shows no progress asks nothing.
  std::uint64_t bytes_total() const override;

  // The open log, for the run's checks of which file is which.
  file_handle* file() override { return &file_; }

 private:
  // A record read, with its place in the log and, once looked up, its area name.
  struct pending_record {
    log_record record;
    std::uint64_t number = 0;
    std::uint64_t code_number = 0;  // the area code as area_code_number gives it
    bool looked_up = false;
    std::string_view qth;
  };
  // Reads records until the ring holds three or the log has ended; asks for the index slot of
  // each new record's area code to be brought into the cache.
  void read_ahead();
  // The area name of a pending record, whose text is then asked for ahead of its use.
  void look_up(pending_record& p) const;

  mutable file_handle file_;
  mutable std::optional<std::uint64_t> size_;
  std::unique_ptr<log_record_stream> records_;
  const area_table* table_ = nullptr;
  skip_listener* skips_ = nullptr;
  // The record to hand out next and the two after it: a lookup in the area table reads memory
  // that the output has pushed out of the cache, so each record's index slot is fetched two
  // records ahead and its entry's text one record ahead, while the records before are made
  // into contacts.
  static constexpr std::size_t ahead_max = 3;
  pending_record ahead_[ahead_max];
  std::size_t first_ = 0;
  std::size_t pending_ = 0;
  bool ended_ = false;
  std::uint64_t handed_out_ = 0;  // the place of the last record handed out, empty ones counted
};

}  // namespace logxfer
