/*
 * Turns one UTF-8 character into code page 932 bytes, by the Windows code page functions or by
 * iconv elsewhere. The constructor learns whether a converter exists and keeps an error code if
 * not. Each conversion fills a small local buffer first, so a refused character leaves out
 * unchanged.
 */
#include "host/cp932_encoder.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <iconv.h>
#endif

#include <cerrno>

namespace logxfer {

#ifdef _WIN32

cp932_encoder::cp932_encoder() {
  ready_ = IsValidCodePage(932) != 0;
  if (!ready_) error_ = EINVAL;
}

cp932_encoder::~cp932_encoder() = default;

bool cp932_encoder::append_cp932(std::string_view character, std::string& out) {
  // Two units hold a surrogate pair; text needing more makes the call return 0 and is refused.
  wchar_t wide[2];
  const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, character.data(),
                                        static_cast<int>(character.size()), wide, 2);
  if (units <= 0) return false;
  char bytes[4];
  BOOL defaulted = FALSE;
  const int count = WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, wide, units, bytes, sizeof bytes,
                                        nullptr, &defaulted);
  // A character the code page lacks may still give a positive count, with a default character in
  // its place; defaulted tells.
  if (count <= 0 || defaulted) return false;
  out.append(bytes, static_cast<std::size_t>(count));
  return true;
}

#else

namespace {
const auto no_converter = reinterpret_cast<iconv_t>(-1);
}

cp932_encoder::cp932_encoder() {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  ready_ = cd != no_converter;
  if (ready_) {
    iconv_ = cd;
  } else {
    error_ = errno;
  }
}

cp932_encoder::~cp932_encoder() {
  if (ready_) iconv_close(static_cast<iconv_t>(iconv_));
}

bool cp932_encoder::append_cp932(std::string_view character, std::string& out) {
  if (!ready_) return false;
  const auto cd = static_cast<iconv_t>(iconv_);
  char bytes[8];
  char* in = const_cast<char*>(character.data());
  std::size_t in_left = character.size();
  char* put = bytes;
  std::size_t room = sizeof bytes;
  // Returns the reused descriptor to its initial state, so a character refused earlier cannot
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &in_left, &put, &room) == static_cast<std::size_t>(-1) || in_left != 0) {
    return false;
  }
  out.append(bytes, static_cast<std::size_t>(put - bytes));
  return true;
}

#endif

}  // namespace logxfer
