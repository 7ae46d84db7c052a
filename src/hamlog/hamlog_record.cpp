// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_record.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace logxfer {

namespace {

// A text that a piece of the image is made from: its characters up to its first zero byte, at
// most width of them. Every source has width bytes to read.
struct source {
  const char* text;
  std::size_t width;
};

// A text held in an array of its own: all of it up to its terminator.
template <std::size_t N>
constexpr source whole(const char (&text)[N]) {
  return {text, N - 1};
}

// Widths of the sources that are not whole texts or station log record fields (the call-sign
// field's parts are laid out in log_record.h): the time text has four digits (a fifth character
// only for a remainder below -999, which the image leaves out); mode_text and flag_text give 3
// characters and 1.
constexpr std::size_t time_digits = 4;
constexpr std::size_t mode_text_width = 3;
constexpr std::size_t flag_text_width = 1;

// Fills the image field by field, in record order, each at its place from the field table: the
// field's sources one after the other, each cut to the room left, then blanks. A source is first
// copied whole, up to its width; the bytes from a zero byte to the end of its piece then become
// blanks in one pass at the end, which in most images (record fields filled up with blanks)
// finds no zero byte at all.
class image_writer {
 public:
  explicit image_writer(hamlog_record& image) : image_(image) {}

  void fill(hamlog_place place, source s) {
    char* at = start(place);
    const std::size_t n = piece(at, s, place.length);
    std::memset(at + n, ' ', place.length - n);
  }
  void fill(hamlog_place place, source first, source second) {
    char* at = start(place);
    const std::size_t n = piece(at, first, place.length);
    const std::size_t m = piece(at + n, second, place.length - n);
    std::memset(at + n + m, ' ', place.length - n - m);
  }
  // The head at the start of the place, the tail at its end, blanks between them.
  void fill_ends(hamlog_place place, source head, source tail) {
    char* at = start(place);
    const std::size_t tail_room = std::min(tail.width, place.length);
    const std::size_t n = piece(at, head, place.length - tail_room);
    std::memset(at + n, ' ', place.length - tail_room - n);
    piece(at + place.length - tail_room, tail, tail_room);
  }
  void blank(hamlog_place place) { std::memset(start(place), ' ', place.length); }

  // Blanks each piece from its first zero byte on.
  void finish() {
    assert(filled_ == hamlog_record_size);
    if (std::memchr(image_.bytes, '\0', hamlog_record_size) == nullptr) return;
    for (std::size_t i = 0; i < count_; ++i) {
      char* begin = image_.bytes + pieces_[i].offset;
      char* end = begin + pieces_[i].width;
      if (char* zero = static_cast<char*>(std::memchr(begin, '\0', pieces_[i].width))) {
        std::memset(zero, ' ', static_cast<std::size_t>(end - zero));
      }
    }
  }

 private:
  // The places follow each other from the deletion flag to the last field, leaving no byte out.
  char* start(hamlog_place place) {
    assert(place.offset == filled_);
    filled_ += place.length;
    return image_.bytes + place.offset;
  }
  // Copies the source, cut to room; returns the count of bytes it takes.
  std::size_t piece(char* at, source s, std::size_t room) {
    const std::size_t n = std::min(s.width, room);
    assert(count_ < std::size(pieces_));
    std::memcpy(at, s.text, n);
    pieces_[count_++] = {static_cast<std::uint8_t>(at - image_.bytes),
                         static_cast<std::uint8_t>(n)};
    return n;
  }

  struct placed {
    std::uint8_t offset;
    std::uint8_t width;
  };
  static_assert(hamlog_record_size <= 255);
  hamlog_record& image_;
  std::size_t filled_ = 0;
  placed pieces_[hamlog_fields.size() + 4];
  std::size_t count_ = 0;
};

// The portable designation, characters 8 to 10 of the call sign; portable_width bytes to read
// in either case.
const char* portable_part(const log_texts& texts) {
  static constexpr char none[portable_width] = {};
  return texts.call_length > portable_offset ? texts.call_text + portable_offset : none;
}

}  // namespace

hamlog_record build_hamlog_record(const log_record& record, const log_texts& texts,
                                  const area_table& table) {
  hamlog_record image;
  image_writer w(image);
  const char qsl[2] = {static_cast<char>(record.byte(log_field::qsl_mark)), '\0'};

  char area_key[8] = {};
  const char* code = record.text(log_field::area_code);
  for (std::size_t i = 0; i < log_field::area_code.width && code[i] != '\0'; ++i) {
    area_key[i] = code[i];
  }
  // The lookup comes first, so that the entry's text is on its way from memory while the fields
  // before QTH are put together.
  const char* const entry = find_area_text(table, area_key);

  const auto field = [&record](record_field f) { return source{record.text(f), f.width}; };
  w.blank(hamlog_deletion_flag);  // a present record
  w.fill(hamlog_field_place("CALLS"), {texts.call_text, call_sign_width});
  w.fill(hamlog_field_place("POTBL"), {portable_part(texts), portable_width});
  w.fill(hamlog_field_place("DATE"), whole(texts.date_text));
  w.fill(hamlog_field_place("TIME"), {texts.time_text, time_digits}, whole(texts.zone_text));
  // The two reports make one piece: a zero byte in the first ends the second too.
  w.fill(hamlog_field_place("HIS", "MY"), field(log_field::reports));
  w.fill(hamlog_field_place("FREQ"), whole(texts.freq_text));
  w.fill(hamlog_field_place("MODE"),
         {mode_text(record.byte(log_field::mode_letter)), mode_text_width});
  w.fill(hamlog_field_place("CODE"), {area_key, log_field::area_code.width});
  w.fill(hamlog_field_place("NAME"), field(log_field::name_field));
  const std::string_view qth = area_name_of(entry);
  if (qth.empty()) {
    w.blank(hamlog_field_place("QTH"));
  } else {
    w.fill(hamlog_field_place("QTH"), {qth.data(), qth.size()});
  }
  w.blank(hamlog_field_place("GLID"));
  w.fill(hamlog_field_place("QSL"), whole(qsl));
  w.fill_ends(hamlog_field_place("RMKS"), field(log_field::remarks_head),
              field(log_field::remarks_tail));
  w.fill(hamlog_field_place("SEND"),
         {flag_text(record.byte(log_field::send_flag)), flag_text_width});
  w.fill(hamlog_field_place("RCV"), {flag_text(record.byte(log_field::rcv_flag)), flag_text_width});
  w.finish();
  return image;
}

}  // namespace logxfer
