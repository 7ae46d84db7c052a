// SPDX-License-Identifier: MIT
#include "adif/adi_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"
#include "base/utf8.h"
#include "console/console.h"

namespace logxfer {

namespace {

// A longer name, length or type text is no tag of a real file: the '<' was text.
constexpr std::size_t most_length_digits = 18;
constexpr std::size_t most_type_bytes = 16;

// What each byte is to a field name, looked up once per byte: one that ends the name (':' before
// the length, '>' of a marker), a '<' (the '<' before was text), a byte ADIF reserves, which no
// field name holds, or a byte of the name.
enum name_byte : std::uint8_t { of_name = 0, name_end = 1, tag_start = 2, reserved = 4 };
constexpr std::array<std::uint8_t, 256> name_byte_kinds = [] {
  std::array<std::uint8_t, 256> kinds{};
  for (int c = 0; c < 0x20; ++c) kinds[c] = reserved;
  kinds[','] = kinds['{'] = kinds['}'] = reserved;
  kinds[':'] = kinds['>'] = name_end;
  kinds['<'] = tag_start;
  return kinds;
}();

}  // namespace

struct adi_reader::tag {
  enum class kind { field, end_of_record, end_of_header } what = kind::field;
  char name[adif_limits::name_bytes];
  std::size_t name_length = 0;
  std::uint64_t length = 0;
  char type = 0;
  std::string_view name_text() const { return {name, name_length}; }
};

adi_reader::adi_reader(byte_source& in, std::string name) : in_(in), name_(std::move(name)) {}

adi_reader::adi_reader(byte_source& in, std::string name, std::uint64_t records_before)
    : in_(in),
      name_(std::move(name)),
      records_(records_before),
      started_(true),
      header_done_(true) {}

int adi_reader::refill() {
  const long got = in_.read(buffer_, sizeof buffer_);
  if (got < 0) fatal_usage(message::cant_read, name_);
  if (got == 0) return -1;
  at_ = 1;
  end_ = static_cast<std::size_t>(got);
  return static_cast<unsigned char>(buffer_[0]);
}

void adi_reader::fail_in_record(const std::string& what) const {
  const std::string where = in_header_ ? "the header" : "record " + std::to_string(records_ + 1);
  fail_plainly(name_ + ": " + where + ": " + what);
}

// The scan of a tag over a source of bytes: the buffer itself while the longest tag fits in what
// is left of it, one byte at a time through get() near its end.
namespace {

// A tag's longest run of bytes after its '<': a name and its ':', the digits and the byte after
// them, the type and its '>'.
constexpr std::size_t longest_tag =
    adif_limits::name_bytes + 1 + most_length_digits + 1 + most_type_bytes + 1;

#if defined(__SSE2__)
// A name's bytes sixteen at a time: the first ':', '>' or '<' ends it (at most name_bytes on),
// a byte ADIF reserves before that end is noted in kinds_met, and the name is put in capitals
// at name. The bytes from at to the byte after a longest name are in the buffer.
std::size_t scan_name_by_blocks(const char* at, char* name, std::uint8_t& kinds_met) {
  static_assert(adif_limits::name_bytes % 16 == 0);
  const auto bytes = [](char c) { return _mm_set1_epi8(c); };
  std::size_t length = 0;
  while (length < adif_limits::name_bytes) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + length));
    const __m128i ends = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, bytes(':')), _mm_cmpeq_epi8(block, bytes('>'))),
        _mm_cmpeq_epi8(block, bytes('<')));
    // Below 0x20 (unsigned), ',', '{' and '}'.
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(block, bytes(0x1F)), block);
    const __m128i reserved_bytes = _mm_or_si128(
        _mm_or_si128(controls, _mm_cmpeq_epi8(block, bytes(','))),
        _mm_or_si128(_mm_cmpeq_epi8(block, bytes('{')), _mm_cmpeq_epi8(block, bytes('}'))));
    const __m128i small = _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(block, bytes('a')), block),
                                        _mm_cmpeq_epi8(_mm_min_epu8(block, bytes('z')), block));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(name + length),
                     _mm_sub_epi8(block, _mm_and_si128(small, bytes(0x20))));
    const unsigned end_bits = static_cast<unsigned>(_mm_movemask_epi8(ends));
    const unsigned before_end = end_bits == 0 ? 0xFFFFu : (end_bits & (0u - end_bits)) - 1;
    if ((static_cast<unsigned>(_mm_movemask_epi8(reserved_bytes)) & before_end) != 0) {
      kinds_met |= reserved;
    }
    if (end_bits != 0) return length + static_cast<std::size_t>(__builtin_ctz(end_bits));
    length += 16;
  }
  return length;
}
#endif

struct buffer_bytes {
  const char* at;
  int get() { return static_cast<unsigned char>(*at++); }
  void unget() { --at; }
};

}  // namespace

template <class Bytes>
bool adi_reader::scan_tag(tag& t, Bytes& in) {
  // Every member but the name's bytes, which name_length covers.
  t.what = tag::kind::field;
  t.name_length = 0;
  t.length = 0;
  t.type = 0;
  int c;
  std::uint8_t kinds_met = of_name;
  // The name is kept in capitals, the case the record's names are compared in.
  if constexpr (std::is_same_v<Bytes, buffer_bytes>) {
    // In the buffer: the name's end found first, then its bytes copied in capitals. The buffer
    // holds a longest tag, so a name of the most bytes and the byte after it are in it.
    const char* const start = in.at;
#if defined(__SSE2__)
    t.name_length = scan_name_by_blocks(start, t.name, kinds_met);
    in.at = start + t.name_length;
#else
    const char* const limit = start + sizeof t.name;
    const char* at = start;
    for (;;) {
      while (at < limit && name_byte_kinds[static_cast<unsigned char>(*at)] == of_name) ++at;
      if (at == limit) break;
      const std::uint8_t kind = name_byte_kinds[static_cast<unsigned char>(*at)];
      if ((kind & (name_end | tag_start)) != 0) break;
      kinds_met |= kind;
      ++at;
    }
    t.name_length = static_cast<std::size_t>(at - start);
    for (std::size_t i = 0; i < t.name_length; ++i) t.name[i] = ascii_upper(start[i]);
    in.at = at;
#endif
    c = in.get();
    if ((name_byte_kinds[static_cast<std::size_t>(c)] & (name_end | tag_start)) == 0) return false;
  } else {
    while ((c = in.get()) >= 0) {
      const std::uint8_t kind = name_byte_kinds[static_cast<std::size_t>(c)];
      if ((kind & (name_end | tag_start)) != 0) break;
      if (t.name_length == sizeof t.name) return false;
      kinds_met |= kind;
      t.name[t.name_length++] = ascii_upper(static_cast<char>(c));
    }
    if (c < 0) return false;
  }
  if (c == '<') {
    in.unget();
    return false;
  }
  if (c == '>') {
    std::string_view marker = t.name_text();
    while (!marker.empty() && marker.back() == ' ') marker.remove_suffix(1);
    if (marker == "EOR") {
      t.what = tag::kind::end_of_record;
    } else if (marker == "EOH") {
      t.what = tag::kind::end_of_header;
    } else {
      return false;
    }
    return true;
  }
  std::size_t digits = 0;
  while ((c = in.get()) >= '0' && c <= '9' && digits < most_length_digits) {
    t.length = t.length * 10 + static_cast<unsigned>(c - '0');
    ++digits;
  }
  if (c == '<') in.unget();
  if (digits == 0 || (c != ':' && c != '>')) return false;
  if (c == ':') {
    std::size_t type_bytes = 0;
    while ((c = in.get()) >= 0 && c != '>' && c != '<' && type_bytes < most_type_bytes) {
      if (type_bytes++ == 0) t.type = static_cast<char>(c);
    }
    if (c == '<') in.unget();
    if (c != '>') return false;
  }
  // Field names hold neither blanks at their ends nor the bytes ADIF reserves.
  return kinds_met == of_name && t.name_length > 0 && t.name[0] != ' ' &&
         t.name[t.name_length - 1] != ' ';
}

// Reads what follows a '<'. False when it is no tag: the bytes read were text, and a '<' met on
// the way is left to be read again as the start of the next tag.
bool adi_reader::read_tag(tag& t) {
  if (end_ - at_ >= longest_tag) {
    buffer_bytes in{buffer_ + at_};
    const bool found = scan_tag(t, in);
    at_ = static_cast<std::size_t>(in.at - buffer_);
    return found;
  }
  struct refilled_bytes {
    adi_reader& r;
    int get() { return r.get(); }
    void unget() { --r.at_; }
  } in{*this};
  return scan_tag(t, in);
}

// The value of a field: exactly its length in bytes, whatever they are.
void adi_reader::take_value(adif_record& r, const tag& t) {
  const bool kept = t.length <= adif_limits::value_bytes &&
                    r.room_for(t.name_length, static_cast<std::size_t>(t.length));
  if (kept) {
    r.begin_field_in_capitals(t.name_text(), t.type);
  } else {
    ++r.dropped;
  }
  std::uint64_t left = t.length;
  while (left > 0) {
    if (at_ == end_ && get() >= 0) --at_;
    if (at_ == end_) {
      fail_in_record("the length of " + std::string(t.name_text()) +
                     " runs past the end of the file");
    }
    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(left, end_ - at_));
    if (kept) r.append_value({buffer_ + at_, piece});
    at_ += piece;
    left -= piece;
  }
  if (kept) take_characters(r, t);
}

namespace {

bool is_gap_byte(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether text is the beginning of a UTF-8 sequence that more bytes would complete.
bool begins_utf8_sequence(std::string_view text) {
  std::string_view more[] = {"\x80", "\x80\x80", "\x80\x80\x80"};
  for (std::string_view m : more) {
    std::string whole(text);
    whole += m;
    if (utf8_length(whole, 0) == whole.size()) return true;
  }
  return false;
}

}  // namespace

// The value just taken by bytes, taken on by characters where its writer plainly counted them:
// its bytes end inside a UTF-8 character, or leave text before the next tag, while the
// characters counted end at blanks before a tag or at the end of the input.
void adi_reader::take_characters(adif_record& r, const tag& t) {
  const std::string_view value = r.value(r.size() - 1);
  std::size_t at = 0;
  while (at < value.size() && static_cast<unsigned char>(value[at]) < 0x80) ++at;
  if (at == value.size()) return;  // ASCII: its bytes are its characters
  std::size_t characters = at;
  for (std::size_t n; at < value.size() && (n = utf8_length(value, at)) != 0; at += n) {
    ++characters;
  }
  const std::string_view cut = value.substr(at);
  // Bytes that are no UTF-8 (a Shift-JIS text): a length in bytes.
  if (!cut.empty() && (cut.size() > 3 || !begins_utf8_sequence(cut))) return;
  const std::size_t wanted = static_cast<std::size_t>(t.length) - characters;
  const std::size_t asked = std::min<std::size_t>(4 * wanted + 256, sizeof buffer_);
  const std::size_t ahead = look_ahead(asked);
  const std::string_view next(buffer_ + at_, ahead);
  const bool at_input_end = ahead < asked;
  // The gap after a value must reach a tag (or the end) through blanks alone.
  const auto gap_ends_at_tag = [&](std::size_t from) {
    while (from < next.size() && is_gap_byte(next[from])) ++from;
    return from < next.size() ? next[from] == '<' : at_input_end;
  };
  if (cut.empty() && gap_ends_at_tag(0)) return;  // the bytes were right
  std::string more(cut);
  more.append(next);
  std::size_t end = 0;
  for (std::size_t k = 0; k < wanted; ++k) {
    const std::size_t n = end < more.size() ? utf8_length(more, end) : 0;
    if (n == 0) return;
    end += n;
  }
  const std::size_t extra = end - cut.size();
  if (!gap_ends_at_tag(extra) || !r.room_for_more(extra)) return;
  r.append_value(next.substr(0, extra));
  at_ += extra;
  ++r.lengths_in_characters;
}

std::size_t adi_reader::look_ahead(std::size_t n) {
  n = std::min(n, sizeof buffer_);
  if (end_ - at_ < n) {
    std::memmove(buffer_, buffer_ + at_, end_ - at_);
    end_ -= at_;
    at_ = 0;
    while (end_ < n) {
      const long got = in_.read(buffer_ + end_, sizeof buffer_ - end_);
      if (got < 0) fatal_usage(message::cant_read, name_);
      if (got == 0) break;
      end_ += static_cast<std::size_t>(got);
    }
  }
  return std::min(n, end_ - at_);
}

bool adi_reader::next(adif_record& r) {
  r.clear();
  if (!started_) {
    started_ = true;
    const int first = get();
    if (first < 0) return false;
    --at_;
    in_header_ = first != '<';
  }
  tag t;
  for (;;) {
    const int c = get();
    if (c < 0) {
      // Fields with no <EOR> before the end: a record cut off, which the caller reports.
      if (r.empty() && r.dropped == 0) return false;
      r.complete = false;
      r.number = ++records_;
      return true;
    }
    if (c != '<') {
      // Whatever stands between fields is passed over, to the next '<' in the buffer at once;
      // most often it is the one blank before the next tag.
      if (at_ < end_ && buffer_[at_] == '<') continue;
      const void* lt = std::memchr(buffer_ + at_, '<', end_ - at_);
      at_ = lt != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lt) - buffer_) : end_;
      continue;
    }
    if (!read_tag(t)) continue;
    switch (t.what) {
      case tag::kind::field:
        take_value(r, t);
        break;
      case tag::kind::end_of_record:
        in_header_ = false;
        r.number = ++records_;
        return true;
      case tag::kind::end_of_header:
        // The fields so far were the header's, when no record came before them.
        if (!header_done_ && records_ == 0) {
          std::swap(header_, r);
          r.clear();
          header_.number = 0;
        }
        header_done_ = true;
        in_header_ = false;
        break;
    }
  }
}

}  // namespace logxfer
