// SPDX-License-Identifier: MIT
// The Japanese texts the tests put in station logs and area tables: each as its Shift-JIS bytes
// (what the files hold) and as UTF-8 (what an ADX, a reader told the code page, or a name on the
// command line gives). The kanji are two bytes each, the half-width katakana one.
#pragma once

#include <string>

namespace logxfer::testing {

struct japanese_text {
  std::string sjis;
  std::string utf8;
};

namespace ja {

inline const japanese_text tokyo = {"\x93\x8c\x8b\x9e", "\xe6\x9d\xb1\xe4\xba\xac"};  // 東京
inline const japanese_text tokyo_to = {"\x93\x8c\x8b\x9e\x93\x73",
                                       "\xe6\x9d\xb1\xe4\xba\xac\xe9\x83\xbd"};  // 東京都
inline const japanese_text shinjuku = {"\x90\x56\x8f\x68", "\xe6\x96\xb0\xe5\xae\xbf"};  // 新宿
inline const japanese_text shinjuku_ku = {"\x90\x56\x8f\x68\x8b\xe6",
                                          "\xe6\x96\xb0\xe5\xae\xbf\xe5\x8c\xba"};  // 新宿区
// 表: its second byte is 0x5C, a backslash where it stood alone.
inline const japanese_text hyo = {"\x95\x5c", "\xe8\xa1\xa8"};
inline const japanese_text kata = {"\xb6\xc0", "\xef\xbd\xb6\xef\xbe\x80"};  // ｶﾀ
inline const japanese_text katakana = {"\xb6\xc0\xb6\xc5",
                                       "\xef\xbd\xb6\xef\xbe\x80\xef\xbd\xb6\xef\xbe\x85"};  // ｶﾀｶﾅ

}  // namespace ja
}  // namespace logxfer::testing
