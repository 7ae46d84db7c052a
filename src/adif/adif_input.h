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
  adif_input(adif_form form, const std::string& path, skip_listener& skips);

  bool next(contact& c) override { return reader_->next(c); }
  const contact* next_in_place() override { return reader_->next_in_place(); }
  void format_beside(formatter_maker make) override { reader_->format_beside(std::move(make)); }
  bool next_formatted(formatted_contacts& f) override { return reader_->next_formatted(f); }
  std::uint64_t bytes_read() const override { return source_->bytes_read(); }
  std::uint64_t bytes_total() const override { return source_->bytes_total(); }

  file_handle* file() override { return &file_; }
  std::uint32_t changes() const override { return reader_->changes(); }
  unsigned change_count() const override { return reader_->change_count(); }
  const char* change_text(unsigned change) const override { return reader_->change_text(change); }
  std::string input_note(const std::string& input) const override {
    return reader_->input_note(input);
  }

 private:
  file_handle file_;
  std::unique_ptr<file_source> source_;
  std::unique_ptr<adif_contact_reader> reader_;
};

}  // namespace logxfer
