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
#include <cstring>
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
  // Each text in two words: its bytes, and its length plus one in the last byte, so that no
  // key is all zero bytes, the key of a slot never filled.
  using key = std::array<std::uint64_t, 2 * Texts>;
  static void pack(key& k, std::size_t text, std::string_view bytes_of) {
    unsigned char bytes[2 * sizeof(std::uint64_t)] = {};
    if (!bytes_of.empty()) std::memcpy(bytes, bytes_of.data(), bytes_of.size());
    bytes[sizeof bytes - 1] = static_cast<unsigned char>(bytes_of.size() + 1);
    std::memcpy(&k[2 * text], bytes, sizeof bytes);
  }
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
