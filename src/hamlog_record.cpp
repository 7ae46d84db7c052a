#include "hamlog_record.h"

#include <cassert>
#include <cstring>

#include "console.h"

namespace logxfer {

namespace {

// Fills the image from its first byte on, one fixed-width piece after the other.
class image_writer {
 public:
  explicit image_writer(hamlog_record& image) : out_(image.bytes) {}

  // The text up to its first zero byte, cut to width or filled up with blanks. Pieces are 1 to
  // 28 characters: plain loops, which the compiler keeps inline, cost less here than calls of
  // strnlen, memcpy and memset.
  void piece(const char* text, std::size_t width) {
    std::size_t n = 0;
    for (; n < width && text[n] != '\0'; ++n) out_[n] = text[n];
    for (; n < width; ++n) out_[n] = ' ';
    out_ += width;
  }
  void blanks(std::size_t width) { piece("", width); }
  std::size_t written(const hamlog_record& image) const {
    return static_cast<std::size_t>(out_ - image.bytes);
  }

 private:
  char* out_;
};

// Characters 8 to 10 of the call sign, where a portable designation stands.
const char* portable_part(const char* call_text) {
  return std::strlen(call_text) > 7 ? call_text + 7 : "";
}

}  // namespace

hamlog_record build_hamlog_record(const log_record& record, const log_texts& texts,
                                  const area_table& table, std::int16_t n) {
  hamlog_record image;
  image_writer w(image);
  const char qsl[2] = {static_cast<char>(record.byte(log_field::qsl_mark)), '\0'};

  char area_key[8] = {};
  std::memcpy(area_key, record.text(log_field::area_code),
              strnlen(record.text(log_field::area_code), log_field::area_code.width));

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
  const std::int16_t found = find_area(table, area_key, 0, static_cast<std::int16_t>(n - 1));
  if (found >= 0) {  // QTH
    const char* entry = table.text(found);
    w.piece(std::strlen(entry) > 6 ? entry + 6 : "", 28);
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
  assert(w.written(image) == hamlog_record_size);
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
