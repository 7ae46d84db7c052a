// SPDX-License-Identifier: MIT
// The ADI reader: the tagged form of ADIF, read as the ADIF standard defines it and as real files
// demand. A header is free text and fields up to <EOH>, or absent when the file starts with a
// tag; a field is <NAME:LENGTH> or <NAME:LENGTH:TYPE> followed by exactly LENGTH bytes; a record
// ends at <EOR>. Some writers count the length in characters of UTF-8: where the bytes counted
// would end inside a character, or would leave text before the next tag that the characters counted
// take in, the value is taken by characters and the record counts it. Names and the two markers in
// any case; whatever stands between fields (line ends, blanks, text, a '<' that starts no tag) is
// passed over.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "adif/adif_record.h"
#include "host/byte_source.h"

namespace logxfer {

class adi_reader {
 public:
  // name is the input as the error lines call it.
  adi_reader(byte_source& in, std::string name);
  // A reader that takes up a file between two of its records, after its header and
  // records_before records read by another reader: its records are numbered on from there.
  adi_reader(byte_source& in, std::string name, std::uint64_t records_before);

  // The next record into r; false at the end of the file. Fields that the end of the file
  // cuts off before an <EOR> come as a last record that is not complete. A length that runs
  // past the end of the file ends the run with a plain error naming the record.
  bool next(adif_record& r);

  // The header's fields, once the first record has been read.
  const adif_record& header() const { return header_; }

  // The bytes of its source taken so far, and those read from it that are not taken yet.
  std::uint64_t bytes_taken() const { return in_.bytes_read() - (end_ - at_); }
  std::string_view unread() const { return {buffer_ + at_, end_ - at_}; }

 private:
  struct tag;
  // The next byte, -1 at the end of the file; the buffer is filled again out of line.
  int get() { return at_ < end_ ? static_cast<unsigned char>(buffer_[at_++]) : refill(); }
  int refill();
  bool read_tag(tag& t);
  template <class Bytes>
  bool scan_tag(tag& t, Bytes& in);
  void take_value(adif_record& r, const tag& t);
  void take_characters(adif_record& r, const tag& t);
  // At least n bytes (at most the buffer's size) from at_ on in the buffer, its rest moved to
  // its start and more read; fewer only at the end of the input. Returns how many there are.
  std::size_t look_ahead(std::size_t n);
  [[noreturn]] void fail_in_record(const std::string& what) const;

  byte_source& in_;
  std::string name_;
  adif_record header_;
  std::uint64_t records_ = 0;
  bool started_ = false;
  bool in_header_ = false;  // free header text came first, and no <EOH> yet
  bool header_done_ = false;
  std::size_t at_ = 0;
  std::size_t end_ = 0;
  char buffer_[1 << 16];
};

}  // namespace logxfer
