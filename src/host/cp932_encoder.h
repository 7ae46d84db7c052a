// SPDX-License-Identifier: MIT
// The host layer's conversion the other way: one character of UTF-8 to code page 932, for the
// texts that ADIF brings into HAMLOG's fields, by the converter of host/host_charset.h.
#pragma once

#include <string>
#include <string_view>

#include "base/utf8.h"
#include "host/host_charset.h"

namespace logxfer {

class cp932_encoder {
 public:
  cp932_encoder() : converter_(cp932_converter::direction::from_utf8) {}

  // False when this system has no converter to code page 932; error() then tells why.
  bool ready() const { return converter_.ready(); }
  int error() const { return converter_.error(); }

  // Appends the code page's bytes for one UTF-8 character; false, appending nothing, when the
  // code page has no character for it (no best fit: a character is kept or refused).
  bool append_cp932(std::string_view character, std::string& out) {
    return converter_.append(character, out);
  }

  // Appends a text of whole UTF-8 sequences in the code page, a '?' for each character it has
  // none for; true when there was such a character.
  bool append_cp932_text(std::string_view utf8, std::string& out) {
    bool replaced = false;
    for (std::size_t i = 0; i < utf8.size();) {
      const std::size_t n = utf8_length(utf8, i);
      if (n == 1) {
        out += utf8[i];
      } else if (!append_cp932(utf8.substr(i, n), out)) {
        out += '?';
        replaced = true;
      }
      i += n == 0 ? 1 : n;
    }
    return replaced;
  }

 private:
  cp932_converter converter_;
};

}  // namespace logxfer
