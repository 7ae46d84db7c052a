// SPDX-License-Identifier: MIT
// Text put together in a buffer that was given room for the text's longest form first, so that
// no byte is checked against the room left, and nothing is allocated once the buffer has grown
// to the longest text it holds. The writers of records and lines build on it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace logxfer {

class roomy_text {
 public:
  // room: at least the number of bytes that will be put.
  roomy_text(std::string& buffer, std::size_t room) {
    if (buffer.size() < room) buffer.resize(room);
    begin_ = at_ = buffer.data();
  }
  void put(char c) { *at_++ = c; }
  void put(std::string_view text) {
    if (text.empty()) return;  // an empty view may have no data pointer for memcpy
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  // The first length bytes of a block of fixed size, which is copied whole: a few moves rather
  // than a call of memcpy. Room for the whole block first; the bytes behind the length are
  // written over by what follows.
  template <std::size_t Block>
  void put_block(const char (&block)[Block], std::size_t length) {
    std::memcpy(at_, block, Block);
    at_ += length;
  }
  std::string_view text() const { return {begin_, static_cast<std::size_t>(at_ - begin_)}; }

 protected:
  char* begin_;
  char* at_;
};

}  // namespace logxfer
