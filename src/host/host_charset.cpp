// SPDX-License-Identifier: MIT
#include "host/host_charset.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#elif defined(__EMSCRIPTEN__)
#include "host/cp932_table.h"
#else
#include <iconv.h>
#endif

#include <cerrno>

namespace logxfer {

#ifdef _WIN32

// Nothing is opened here: append names the code page in each call, so only its presence is
// checked. EINVAL is also what iconv_open sets for a conversion it does not offer.
cp932_converter::cp932_converter(direction way) : way_(way) {
  ready_ = IsValidCodePage(932) != 0;
  if (!ready_) error_ = EINVAL;
}

cp932_converter::~cp932_converter() = default;

bool cp932_converter::append(std::string_view character, std::string& out) {
  // Through UTF-16: a character of code page 932 is one unit (it has no surrogates), one of
  // UTF-8 at most two.
  const bool to_utf8 = way_ == direction::to_utf8;
  wchar_t wide[2];
  const int units =
      MultiByteToWideChar(to_utf8 ? 932 : CP_UTF8, MB_ERR_INVALID_CHARS, character.data(),
                          static_cast<int>(character.size()), wide, 2);
  if (units <= 0) return false;
  char bytes[8];
  int count = 0;
  if (to_utf8) {
    count = WideCharToMultiByte(CP_UTF8, 0, wide, units, bytes, sizeof bytes, nullptr, nullptr);
  } else {
    BOOL defaulted = FALSE;
    count = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes,
                                nullptr, &defaulted);
    if (defaulted) return false;
  }
  if (count <= 0) return false;
  out.append(bytes, static_cast<std::size_t>(count));
  return true;
}

#elif defined(__EMSCRIPTEN__)

// The browser page's C library has no code page 932: the program's own table, which gives the
// bytes of the native builds.
cp932_converter::cp932_converter(direction way) : way_(way), ready_(true) {}

cp932_converter::~cp932_converter() = default;

bool cp932_converter::append(std::string_view character, std::string& out) {
  return way_ == direction::to_utf8 ? cp932_table_to_utf8(character, out)
                                    : cp932_table_from_utf8(character, out);
}

#else

namespace {
// iconv_open signals failure with this value, not with null.
const auto no_converter = reinterpret_cast<iconv_t>(-1);
}

cp932_converter::cp932_converter(direction way) : way_(way) {
  iconv_t cd =
      way == direction::to_utf8 ? iconv_open("UTF-8", "CP932") : iconv_open("CP932", "UTF-8");
  ready_ = cd != no_converter;
  if (ready_) {
    iconv_ = cd;
  } else {
    error_ = errno;
  }
}

cp932_converter::~cp932_converter() {
  // After a failed set-up there is no descriptor to close.
  if (ready_) iconv_close(static_cast<iconv_t>(iconv_));
}

bool cp932_converter::append(std::string_view character, std::string& out) {
  if (!ready_) return false;
  const auto cd = static_cast<iconv_t>(iconv_);
  char bytes[8];
  char* in = const_cast<char*>(character.data());
  std::size_t in_left = character.size();
  char* put = bytes;
  std::size_t room = sizeof bytes;
  // From the initial state each time: one character never depends on the one before.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Output goes to the local buffer first, so a failure midway leaves out untouched.
  if (iconv(cd, &in, &in_left, &put, &room) == static_cast<std::size_t>(-1) || in_left != 0) {
    return false;
  }
  // iconv has moved put past what it wrote: 82 A0 becomes E3 81 82, so three bytes are appended.
  out.append(bytes, static_cast<std::size_t>(put - bytes));
  return true;
}

#endif

}  // namespace logxfer
