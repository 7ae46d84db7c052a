// SPDX-License-Identifier: MIT
// Paths between the program and its host. The program keeps a path as the bytes it came in: on
// POSIX the system's own bytes; on Windows UTF-8, made from the UTF-16 that the system hands
// over, so that every name a folder can hold reaches the file functions whatever the code page.
// The console is shown a path in the bytes of the ANSI code page, as the old program showed it.
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "host/dos_io.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace logxfer {

namespace {

constexpr char16_t replacement_character = 0xFFFD;

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c < 0xDC00; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c < 0xE000; }

// One UTF-8 sequence at the start of text: its code point and length, or length 0 when the
// bytes are not one (a stray continuation byte, a cut or over-long sequence, beyond U+10FFFF).
// Unlike base/utf8.h's reading it takes the 3-byte form of a surrogate, which a Windows file
// name's lone surrogate is written as and must come back from.
struct path_code {
  char32_t code = 0;
  std::size_t length = 0;
};

path_code next_utf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t code, least;
  if (lead >= 0xC2 && lead < 0xE0) {
    length = 2, code = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    length = 3, code = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    length = 4, code = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return {};
    code = code << 6 | (next & 0x3F);
  }
  if (code < least || code > 0x10FFFF) return {};
  return {code, length};
}

}  // namespace

std::string utf8_from_utf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (is_high_surrogate(c) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    // A surrogate without its partner, which a Windows file name may hold, takes the 3-byte
    // form of any other unit of its range, and comes back from it unchanged.
    put_utf8(out, c);
  }
  return out;
}

std::u16string utf16_from_utf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const path_code s = next_utf8(text);
    if (s.length == 0) {
      out += replacement_character;
      text.remove_prefix(1);
      continue;
    }
    if (s.code < 0x10000) {
      out += static_cast<char16_t>(s.code);
    } else {
      out += static_cast<char16_t>(0xD800 + ((s.code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((s.code - 0x10000) & 0x3FF));
    }
    text.remove_prefix(s.length);
  }
  return out;
}

#ifdef _WIN32

std::string utf8_from_wide(std::wstring_view text) {
  return utf8_from_utf16(std::u16string(text.begin(), text.end()));
}

std::wstring wide_from_utf8(std::string_view text) {
  const std::u16string units = utf16_from_utf8(text);
  return std::wstring(units.begin(), units.end());
}

std::string code_page_spelling(const std::string& path) {
  const std::wstring wide = wide_from_utf8(path);
  if (wide.empty()) return {};
  const int units = static_cast<int>(wide.size());
  // A character the code page cannot spell is shown as "?", as an old console showed it, and
  // never as a look-alike that would name another file. A code page of UTF-8 spells everything
  // and takes neither the flag nor a default character.
  const UINT code_page = GetACP();
  const DWORD flags = code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* unspelled = code_page == CP_UTF8 ? nullptr : "?";
  const int n =
      WideCharToMultiByte(code_page, flags, wide.data(), units, nullptr, 0, unspelled, nullptr);
  // The conversion fails only on arguments it refuses; the path is then shown as the program
  // holds it rather than not at all.
  if (n <= 0) return path;
  std::string spelled(static_cast<std::size_t>(n), '\0');
  if (WideCharToMultiByte(code_page, flags, wide.data(), units, spelled.data(), n, unspelled,
                          nullptr) != n) {
    return path;
  }
  return spelled;
}

std::optional<std::string> environment_text(const char* variable) {
  const std::wstring name = wide_from_utf8(variable);
  const wchar_t* value = _wgetenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return utf8_from_wide(value);
}

#else

std::optional<std::string> environment_text(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

#endif

}  // namespace logxfer
