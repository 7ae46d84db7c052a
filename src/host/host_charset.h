// SPDX-License-Identifier: MIT
// The host layer's text conversion between Microsoft's code page 932 (Shift-JIS with the NEC and
// IBM extensions) and UTF-8, one character at a time, by the system's own converter: iconv's
// CP932 on POSIX, MultiByteToWideChar and WideCharToMultiByte on Windows; in the browser page,
// whose C library has none, the program's own table (host/cp932_table.h). Shift-JIS to UTF-8 is
// shift_jis_converter below; UTF-8 to code page 932 is cp932_encoder (host/cp932_encoder.h).
#pragma once

#include <string>
#include <string_view>

namespace logxfer {

class cp932_converter {
 public:
  enum class direction { to_utf8, from_utf8 };

  explicit cp932_converter(direction way);
  ~cp932_converter();
  cp932_converter(const cp932_converter&) = delete;
  cp932_converter& operator=(const cp932_converter&) = delete;

  // False when this system has no converter for code page 932; error() then tells why.
  bool ready() const { return ready_; }
  // errno as the converter's set-up left it: 0 when it is ready.
  int error() const { return error_; }

  // Appends the other side's bytes for one character; false, appending nothing, when the other
  // side has no character for it (no best fit: a character is kept or refused).
  bool append(std::string_view character, std::string& out);

 private:
  // Read on Windows and in the browser page; iconv holds its own direction.
  [[maybe_unused]] direction way_;
  bool ready_ = false;
  int error_ = 0;
#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
  void* iconv_ = nullptr;
#endif
};

class shift_jis_converter {
 public:
  shift_jis_converter() : converter_(cp932_converter::direction::to_utf8) {}

  bool ready() const { return converter_.ready(); }
  int error() const { return converter_.error(); }

  // Appends the UTF-8 of one character, its one or two bytes; false, appending nothing, when
  // the code page has no character for them.
  bool append_utf8(std::string_view character, std::string& out) {
    return converter_.append(character, out);
  }

 private:
  cp932_converter converter_;
};

}  // namespace logxfer
