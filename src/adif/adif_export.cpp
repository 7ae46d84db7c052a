#include "adif/adif_export.h"

#include <cstdio>
#include <cstring>

#include "console/console.h"
#include "console/program_version.h"

namespace logxfer {

std::string adif_timestamp(const calendar_time& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d %02d%02d%02d", t.date.year, t.date.month,
                t.date.day, t.hour, t.minute, t.second);
  return text;
}

adif_export::adif_export(adif_form form, const calendar_time& created)
    : form_(form), writer_(form, program_version(), adif_timestamp(created)) {}

void adif_export::start() {
  if (const int error = writer_.conversion_error()) {
    fail_plainly(std::string("cannot convert Shift-JIS text: ") + std::strerror(error));
  }
  text_.clear();
  writer_.header(text_);
  std_out().write(text_);
}

void adif_export::add(const log_record& record, const log_texts& texts, std::string_view qth) {
  const adif_contact contact = adif_contact_of(record, texts, qth);
  tally_.count(contact);
  text_.clear();
  writer_.record(text_, contact);
  std_out().write(text_);
}

void adif_export::finish() {
  text_.clear();
  writer_.end(text_);
  std_out().write(text_);
}

void adif_export::show_summary() const {
  adif_tally tally = tally_;
  tally.bytes_not_shift_jis = writer_.bytes_not_shift_jis();
  show_plain_line(adif_summary(tally, form_));
}

}  // namespace logxfer
