// SPDX-License-Identifier: MIT
// One ADIF record as its readers take it: the fields in the order they came, each a name (in
// capitals), a value (its bytes as they stood) and the type indicator when one was given. The
// bytes of every name and value live in one buffer of the record, which the next record reuses,
// so reading a file takes no allocation per record and at most adif_limits of memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/ascii.h"
#include "contact/contact.h"

namespace logxfer {

// What one record may hold. A field beyond them is left out and counted in dropped: a real
// file's record is a few hundred bytes of a few dozen fields; a hostile one must not take the
// memory of the machine.
struct adif_limits {
  static constexpr std::size_t value_bytes = 1 << 16;   // one value
  static constexpr std::size_t record_bytes = 1 << 18;  // names and values of a record
  static constexpr std::size_t fields = 512;            // fields of a record
  static constexpr std::size_t name_bytes = 128;        // one field name
};

class adif_record {
 public:
  // The same places as a contact's copy of its record, which takes them whole.
  using field = adif_source::field;

  // The record's place in its file, counted from 1 (the header is record 0).
  std::uint64_t number = 0;
  // Fields left out for the limits above.
  std::size_t dropped = 0;
  // False for fields that the end of the file cut off before their end of record.
  bool complete = true;
  // Fields whose length its writer counted in characters rather than bytes.
  std::size_t lengths_in_characters = 0;

  void clear() {
    fields_.clear();
    used_ = 0;
    dropped = 0;
    complete = true;
    lengths_in_characters = 0;
  }
  std::size_t size() const { return fields_.size(); }
  bool empty() const { return fields_.empty(); }
  std::string_view name(std::size_t i) const {
    return {bytes_.data() + fields_[i].name_at, fields_[i].name_length};
  }
  std::string_view value(std::size_t i) const {
    return {bytes_.data() + fields_[i].value_at, fields_[i].value_length};
  }
  char type(std::size_t i) const { return fields_[i].type; }
  // The names and values, and where each field's stand in them.
  std::string_view bytes() const { return {bytes_.data(), used_}; }
  const std::vector<field>& fields() const { return fields_; }

  // The value of the first field of that name (in capitals), empty when there is none.
  std::string_view find(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (this->name(i) == name) return value(i);
    }
    return {};
  }

  // Whether a field of this many bytes still fits; a reader asks before it takes the value, so
  // that a value too long for the record is passed over rather than stored.
  bool room_for(std::size_t name_length, std::size_t value_length) const {
    return fields_.size() < adif_limits::fields && value_length <= adif_limits::value_bytes &&
           used_ + name_length + value_length <= adif_limits::record_bytes;
  }

  // Whether n more bytes of the last field's value still fit in the record.
  bool room_for_more(std::size_t n) const { return used_ + n <= adif_limits::record_bytes; }

  // A field whose value is appended piece by piece: begin with its name (brought to capitals),
  // then append_value as the bytes come. The caller has asked room_for.
  void begin_field(std::string_view name, char type) {
    const std::size_t at = used_;
    begin_field_in_capitals(name, type);
    char* const bytes = bytes_.data() + at;
    for (std::size_t i = 0; i < name.size(); ++i) bytes[i] = ascii_upper(bytes[i]);
  }
  // The same, for a name its reader brought to capitals as it read it.
  void begin_field_in_capitals(std::string_view name, char type) {
    const std::size_t at = used_;
    fields_.push_back({at, name.size(), 0, 0, type});
    put(name);
    fields_.back().value_at = used_;
  }
  void append_value(std::string_view piece) {
    put(piece);
    fields_.back().value_length += piece.size();
  }
  // Takes the last field back out (an element that turned out to hold no field).
  void drop_last_field() {
    used_ = fields_.back().name_at;
    fields_.pop_back();
  }
  void add(std::string_view name, std::string_view value, char type = 0) {
    begin_field(name, type);
    append_value(value);
  }

 private:
  std::vector<field> fields_;
  // The bytes of names and values, used_ of them; grown by doubling, never shrunk, so that a
  // record's appends are copies alone.
  void put(std::string_view piece) {
    if (piece.size() > bytes_.size() - used_) {
      bytes_.resize(std::max({bytes_.size() * 2, used_ + piece.size(), std::size_t{1024}}));
    }
    copy_bytes(bytes_.data() + used_, piece.data(), piece.size());
    used_ += piece.size();
  }
  // Most names and values are a few bytes: copied by overlapping words, not by a call.
  static void copy_bytes(char* to, const char* from, std::size_t n) {
    const auto copy = [to, from](std::size_t at, auto word) {
      std::memcpy(&word, from + at, sizeof word);
      std::memcpy(to + at, &word, sizeof word);
    };
    if (n >= 8 && n <= 16) {
      copy(0, std::uint64_t{});
      copy(n - 8, std::uint64_t{});
    } else if (n >= 4 && n < 8) {
      copy(0, std::uint32_t{});
      copy(n - 4, std::uint32_t{});
    } else if (n < 4) {
      for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
      std::memcpy(to, from, n);
    }
  }

  std::vector<char> bytes_;
  std::size_t used_ = 0;
};

}  // namespace logxfer
