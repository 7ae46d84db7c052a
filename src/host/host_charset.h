// The host layer's text conversion: one Shift-JIS character to UTF-8 by the system's own
// converter for Microsoft's code page 932 (NEC and IBM extensions included): iconv's CP932 on
// POSIX, MultiByteToWideChar(932) and WideCharToMultiByte(CP_UTF8) on Windows.
#pragma once

#include <string>
#include <string_view>

namespace logxfer {

class shift_jis_converter {
 public:
  shift_jis_converter();
  ~shift_jis_converter();
  shift_jis_converter(const shift_jis_converter&) = delete;
  shift_jis_converter& operator=(const shift_jis_converter&) = delete;

  // False when this system has no converter for code page 932; error() then tells why.
  bool ready() const { return ready_; }
  // errno as the converter's set-up left it: 0 when it is ready.
  int error() const { return error_; }

  // Appends the UTF-8 of one character, its one or two bytes; false, appending nothing, when
  // the code page has no character for them.
  bool append_utf8(std::string_view character, std::string& out);

 private:
  bool ready_ = false;
  int error_ = 0;
#ifndef _WIN32
  void* iconv_ = nullptr;
#endif
};

}  // namespace logxfer
