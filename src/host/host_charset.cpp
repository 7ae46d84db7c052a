#include "host/host_charset.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>

namespace logxfer {

#ifdef _WIN32

shift_jis_converter::shift_jis_converter() {
  ready_ = IsValidCodePage(932) != 0;
  if (!ready_) error_ = EINVAL;
}

shift_jis_converter::~shift_jis_converter() = default;

bool shift_jis_converter::append_utf8(std::string_view character, std::string& out) {
  // A character of two bytes is at most one UTF-16 unit (code page 932 has no surrogates), and
  // at most three bytes of UTF-8.
  wchar_t wide[2];
  const int units = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, character.data(),
                                        static_cast<int>(character.size()), wide, 2);
  if (units <= 0) return false;
  char utf8[8];
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide, units, utf8, sizeof utf8, nullptr, nullptr);
  if (bytes <= 0) return false;
  out.append(utf8, static_cast<std::size_t>(bytes));
  return true;
}

#else

namespace {
const auto no_converter = reinterpret_cast<iconv_t>(-1);
}

shift_jis_converter::shift_jis_converter() {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  ready_ = cd != no_converter;
  if (ready_) {
    iconv_ = cd;
  } else {
    error_ = errno;
  }
}

shift_jis_converter::~shift_jis_converter() {
  if (ready_) iconv_close(static_cast<iconv_t>(iconv_));
}

bool shift_jis_converter::append_utf8(std::string_view character, std::string& out) {
  if (!ready_) return false;
  const auto cd = static_cast<iconv_t>(iconv_);
  char utf8[8];
  char* in = const_cast<char*>(character.data());
  std::size_t in_left = character.size();
  char* put = utf8;
  std::size_t room = sizeof utf8;
  // From the initial state each time: one character never depends on the one before.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &put, &room) == static_cast<std::size_t>(-1) || in_left != 0) {
    return false;
  }
  out.append(utf8, static_cast<std::size_t>(put - utf8));
  return true;
}

#endif

}  // namespace logxfer
