// SPDX-License-Identifier: MIT
// An ADI or ADX file (or standard input, "-") opened and read as contacts.
#pragma once

#include <memory>
#include <string>

#include "adif/adif_contact_reader.h"
#include "host/byte_source.h"
#include "host/dos_io.h"

namespace logxfer {

class adif_input final : public contact_reader {
 public:
  // A file that cannot be opened ends the run through fatal_usage.
  adif_input(adif_form form, const std::string& path, adif_skip_listener& skips);

  bool next(contact& c) override { return reader_->next(c); }
  std::uint64_t bytes_read() const override { return source_->bytes_read(); }
  std::uint64_t bytes_total() const override { return source_->bytes_total(); }

  adif_read_notes notes() const { return reader_->notes(); }
  std::uint64_t lengths_in_characters() const { return reader_->lengths_in_characters(); }
  const adif_contact_reader& mapping() const { return *reader_; }
  // The open file, for the run's checks of which file is which.
  file_handle& file() { return file_; }

 private:
  file_handle file_;
  std::unique_ptr<file_source> source_;
  std::unique_ptr<adif_contact_reader> reader_;
};

}  // namespace logxfer
