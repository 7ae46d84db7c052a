// The host layer's conversion the other way: one character of UTF-8 to code page 932
// (Shift-JIS with Microsoft's extensions), for the texts that ADIF brings into HAMLOG's fields:
// iconv's CP932 on POSIX, MultiByteToWideChar and WideCharToMultiByte(932) on Windows.
#pragma once

#include <string>
#include <string_view>

namespace logxfer {

class cp932_encoder {
 public:
  cp932_encoder();
  ~cp932_encoder();
  cp932_encoder(const cp932_encoder&) = delete;
  cp932_encoder& operator=(const cp932_encoder&) = delete;

  // False when this system has no converter to code page 932; error() then tells why.
  bool ready() const { return ready_; }
  int error() const { return error_; }

  // Appends the code page's bytes for one UTF-8 character; false, appending nothing, when the
  // code page has no character for it (no best fit: a character is kept or refused).
  bool append_cp932(std::string_view character, std::string& out);

 private:
  bool ready_ = false;
  int error_ = 0;
#ifndef _WIN32
  void* iconv_ = nullptr;
#endif
};

}  // namespace logxfer
