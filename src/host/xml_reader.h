// SPDX-License-Identifier: MIT
// The host layer's XML parser, for the ADX reader: expat on POSIX, the system's XmlLite on
// Windows (loaded from xmllite.dll at run time, so that the program needs no file beside it).
// It reads a document from a byte_source piece by piece and hands its elements and text to a
// handler, which can pause it after any of them; a document that declares entities is refused,
// so that no entity can grow into more text than the file holds, and so is one whose elements
// nest deeper than xml_most_depth, each level of which the parser would hold in memory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "host/byte_source.h"

namespace logxfer {

// Far deeper than an ADX file nests (ADX, RECORDS, RECORD, a field).
inline constexpr unsigned xml_most_depth = 256;
inline constexpr const char* xml_too_deep = "elements nested more than 256 deep";

struct xml_attribute {
  std::string_view name;
  std::string_view value;
};

class xml_handler {
 public:
  // Names and texts are UTF-8, whatever the document's own encoding; a text may come in pieces.
  virtual void start_element(std::string_view name, const xml_attribute* attributes,
                             std::size_t count) = 0;
  virtual void text(std::string_view utf8) = 0;
  virtual void end_element(std::string_view name) = 0;

 protected:
  ~xml_handler() = default;
};

class xml_reader {
 public:
  enum class result { paused, ended, failed };

  xml_reader(byte_source& in, xml_handler& handler);
  ~xml_reader();
  xml_reader(const xml_reader&) = delete;
  xml_reader& operator=(const xml_reader&) = delete;

  // Parses on until the handler pauses it, the document ends, or it fails.
  result run();
  // From inside a handler: run() returns paused once this event is handled.
  void pause();
  // Whether the handler takes texts from here on (at first it does). Between the elements that
  // hold them most texts are line ends and indents: a parser that can is spared handing them
  // over; another hands them over all the same.
  void want_text(bool wanted);

  // After failed: the parser's reason and the line it stood at (0 when no line is known), or
  // read_failed when a read of the input failed.
  const std::string& error() const { return error_; }
  unsigned long line() const { return line_; }
  bool read_failed() const { return read_failed_; }

  struct parser;

 private:
  std::unique_ptr<parser> parser_;
  std::string error_;
  unsigned long line_ = 0;
  bool read_failed_ = false;
};

}  // namespace logxfer
