// SPDX-License-Identifier: MIT
// A string member's text set afresh in the memory it has, for the readers that fill one contact
// after another.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

namespace logxfer {

// A text as long as the one it replaces, as most are from one contact to the next, is copied
// over it in place; any other goes through clear and append, lighter than assign's road, which
// allows for a text inside the string.
inline void set_text(std::string& out, std::string_view text) {
  if (text.size() == out.size()) {
    if (!text.empty()) std::memmove(out.data(), text.data(), text.size());
    return;
  }
  out.clear();
  out.append(text.data(), text.size());
}

}  // namespace logxfer
