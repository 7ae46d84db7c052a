#include "hamlog_record.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "console.h"

namespace logxfer {

namespace {

// Fills the image from its first byte on, one fixed-width piece after the other. A piece is the
// text up to its first zero byte, cut to its width or filled up with blanks. Each piece is first
// copied whole, so every source must have at least that many bytes to read; the bytes from a
// zero byte to the end of its piece then become blanks in one pass at the end, which in most
// images (record fields filled up with blanks) finds no zero byte at all.
class image_writer {
 public:
  explicit image_writer(hamlog_record& image) : image_(image), out_(image.bytes) {}

  void piece(const char* text, std::size_t width) {
    assert(count_ < std::size(pieces_));
    std::memcpy(out_, text, width);
    pieces_[count_++] = {static_cast<std::uint8_t>(out_ - image_.bytes),
                         static_cast<std::uint8_t>(width)};
    out_ += width;
  }
  void blanks(std::size_t width) {
    std::memset(out_, ' ', width);
    out_ += width;
  }
  // Blanks each piece from its first zero byte on; returns the count of bytes written.
  std::size_t finish() {
    const auto written = static_cast<std::size_t>(out_ - image_.bytes);
    if (std::memchr(image_.bytes, '\0', written) == nullptr) return written;
    for (std::size_t i = 0; i < count_; ++i) {
      char* start = image_.bytes + pieces_[i].offset;
      char* end = start + pieces_[i].width;
      if (char* zero = static_cast<char*>(std::memchr(start, '\0', pieces_[i].width))) {
        std::memset(zero, ' ', static_cast<std::size_t>(end - zero));
      }
    }
    return written;
  }

 private:
  struct placed {
    std::uint8_t offset;
    std::uint8_t width;
  };
  static_assert(hamlog_record_size <= 255);
  hamlog_record& image_;
  char* out_;
  placed pieces_[hamlog_fields.size() + 4];
  std::size_t count_ = 0;
};

// Characters 8 to 10 of the call sign, where a portable designation stands; three bytes to
// read in either case.
const char* portable_part(const char* call_text) {
  static constexpr char none[3] = {};
  return std::strlen(call_text) > 7 ? call_text + 7 : none;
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
  // The lookup comes first, so that the entry's text is on its way from memory while the pieces
  // before QTH are put together.
  const std::int16_t found = find_area(table, area_key);
  const char* const entry = found >= 0 ? table.text(found) : nullptr;

  w.blanks(1);                                 // deletion flag: a present record
  w.piece(texts.call_text, 6);                 // CALLS
  w.piece(portable_part(texts.call_text), 3);  // POTBL
  w.piece(texts.date_text, 6);                 // DATE
  w.piece(texts.time_text, 4);                 // TIME
  w.piece(texts.zone_text, 1);
  w.piece(record.text(log_field::reports), 6);                 // HIS and MY
  w.piece(texts.freq_text, 4);                                 // FREQ
  w.piece(mode_text(record.byte(log_field::mode_letter)), 3);  // MODE
  w.piece(area_key, 6);                                        // CODE
  w.piece(record.text(log_field::name_field), 6);              // NAME
  w.blanks(6);
  // QTH: the entry's name from its seventh character; the place holds 36 bytes, so 28 can be
  // read from there.
  if (entry != nullptr && std::strlen(entry) > 6) {
    w.piece(entry + 6, 28);
  } else {
    w.blanks(28);
  }
  w.blanks(6);                                        // GLID
  w.piece(qsl, 1);                                    // QSL
  w.piece(record.text(log_field::remarks_head), 12);  // RMKS
  w.blanks(28);
  w.piece(record.text(log_field::remarks_tail), 6);
  w.piece(flag_text(record.byte(log_field::send_flag)), 1);  // SEND
  w.piece(flag_text(record.byte(log_field::rcv_flag)), 1);   // RCV
  [[maybe_unused]] const std::size_t written = w.finish();
  assert(written == hamlog_record_size);
  return image;
}

void print_hamlog_line(const hamlog_record& image) {
  // The line and its end in one write.
  char line[hamlog_record_size];
  std::memcpy(line, image.bytes + 1, hamlog_record_size - 1);
  line[hamlog_record_size - 1] = '\n';
  std_out().write(line, hamlog_record_size);
}

}  // namespace logxfer
