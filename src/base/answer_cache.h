// SPDX-License-Identifier: MIT
// The answers of a lookup by a few short texts, kept in a few slots chosen by the texts: the
// bands and modes of a log are few and repeat from contact to contact, and a scan of a table
// for each contact would cost more than the rest of its line. A slot holds the texts' bytes
// whole, so a kept answer is only ever given for the same texts; a text too long for a slot is
// looked up each time. A cache is no more than one thread's: each is kept thread_local where the
// contacts are formatted on reader threads as well.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace logxfer {

template <class Answer, std::size_t Texts = 1>
class answer_cache {
 public:
  static constexpr std::size_t text_max = 15;

  // Whether the texts fit a slot: each at most text_max bytes.
  static bool takes(const std::array<std::string_view, Texts>& texts) {
    for (std::string_view t : texts) {
      if (t.size() > text_max) return false;
    }
    return true;
  }

  // The answer for the texts: the one kept, else make()'s, kept from then on; texts that fit
  // no slot are given make()'s each time. An answer holds no view of the texts, which are the
  // caller's.
  template <class Make>
  Answer get(const std::array<std::string_view, Texts>& texts, Make make) {
    if (!takes(texts)) return make();
    key k;
    for (std::size_t i = 0; i < Texts; ++i) pack(k, i, texts[i]);
    slot& s = slots_[slot_of(k)];
    if (s.k != k) {
      s.answer = make();
      s.k = k;
    }
    return s.answer;
  }

 private:
  // Each text in two words: its first eight bytes and the rest, least significant byte first,
  // with its length plus one in the last byte, so that no key is all zero bytes, the key of a
  // slot never filled. The words are made in registers: bytes copied into a buffer of the stack
  // and read back as words would wait on the store of each one.
  using key = std::array<std::uint64_t, 2 * Texts>;
  static void pack(key& k, std::size_t text, std::string_view bytes_of) {
    const std::size_t n = bytes_of.size();
    k[2 * text] = word_of(bytes_of.data(), n < 8 ? n : 8);
    k[2 * text + 1] =
        word_of(bytes_of.data() + 8, n > 8 ? n - 8 : 0) | (static_cast<std::uint64_t>(n + 1) << 56);
  }
  // The n bytes (at most eight) at p as a number, the first the least significant: two loads
  // that may overlap, whose common bytes are the same.
  static std::uint64_t word_of(const char* p, std::size_t n) {
    if (n >= 4) return le32(p) | (static_cast<std::uint64_t>(le32(p + n - 4)) << (8 * (n - 4)));
    if (n >= 2) return le16(p) | (static_cast<std::uint64_t>(le16(p + n - 2)) << (8 * (n - 2)));
    return n == 1 ? static_cast<unsigned char>(*p) : 0;
  }
  static std::uint64_t le16(const char* p) {
    return static_cast<unsigned char>(p[0]) |
           (static_cast<std::uint64_t>(static_cast<unsigned char>(p[1])) << 8);
  }
  static std::uint64_t le32(const char* p) { return le16(p) | (le16(p + 2) << 16); }
  static constexpr unsigned slot_bits = 6;
  static std::size_t slot_of(const key& k) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < k.size(); ++i) sum += k[i] * (2 * i + 1);
    return static_cast<std::size_t>((sum * 0x9e3779b97f4a7c15u) >> (64 - slot_bits));
  }
  struct slot {
    key k{};
    Answer answer{};
  };
  std::array<slot, std::size_t{1} << slot_bits> slots_{};
};

}  // namespace logxfer
