// SPDX-License-Identifier: MIT
// Fuzz target: any bytes read as a HAMLOG CSV file.
//
// Invariants: the reader ends with contacts and skipped lines, never a crash; each contact has a
// time; its line as the writer makes it is read back as one contact with the same members (the
// texts where none was cut) that gives the same line again (where no control byte is in it);
// and
// its HAMLOG record image is 135 bytes of which none is a control character.
#include <cstdint>
#include <cstring>
#include <string>

#include "contact/call_sign.h"
#include "csv/hamlog_csv_reader.h"
#include "csv/hamlog_csv_writer.h"
#include "fuzz_support.h"
#include "hamlog/hamlog_contact.h"
#include "host/byte_source.h"

namespace {

using namespace logxfer;

struct counted final : skip_listener {
  std::uint64_t lines = 0;
  void skipped(const input_skip&) override { ++lines; }
};

// The members a line carries whole: the texts it cuts to HAMLOG's widths or writes in HAMLOG's
// form (reports, grid) are compared by the line they give.
bool same(const contact& a, const contact& b) {
  return a.portable == b.portable && a.has_time == b.has_time && a.utc.year == b.utc.year &&
         a.utc.month == b.utc.month && a.utc.day == b.utc.day && a.utc.hour == b.utc.hour &&
         a.utc.minute == b.utc.minute && a.zone == b.zone && a.band == b.band &&
         a.qsl_route == b.qsl_route && a.qsl_sent == b.qsl_sent && a.qsl_rcvd == b.qsl_rcvd;
}

bool same_texts(const contact& a, const contact& b) {
  return a.call == b.call && a.name == b.name && a.qth == b.qth && a.area_code == b.area_code &&
         a.mode == b.mode && a.submode == b.submode && a.remarks == b.remarks;
}

// True when the line holds a byte below a blank before its CR LF.
bool has_control_bytes(std::string_view line) {
  if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") line.remove_suffix(2);
  for (unsigned char b : line) {
    if (b < 0x20) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  memory_source in(fuzzing::bytes_of(data, size), 4096);
  counted skips;
  hamlog_csv_reader reader(in, "fuzz.csv", skips);
  contact c;
  std::string line;
  csv_tally tally;
  while (reader.next(c)) {
    FUZZ_CHECK(c.has_time);
    const csv_tally before = tally;
    const std::string text(hamlog_csv_line(c, hamlog_zone::auto_zone, line, tally));
    memory_source again(text, 7);
    counted skips_again;
    hamlog_csv_reader back(again, "again.csv", skips_again);
    contact d;
    FUZZ_CHECK(back.next(d));
    FUZZ_CHECK(skips_again.lines == 0);
    // Code page 932 text that is also UTF-8 by chance is read again as UTF-8 on its own line:
    // the texts then differ, and are not compared.
    // A call that keeps a slash of its own (one the reader took for neither a portable part
    // nor a prefix) may be cut by the column's width into one that splits; a home call no
    // longer than a portable part behind a prefix ("J/MOE") reads back as a call and its
    // portable part; a text with control bytes, which no HAMLOG file holds, is carried as it
    // comes. None of these is compared.
    const bool odd_call = c.call.find('/') != std::string::npos || has_control_bytes(c.call) ||
                          has_control_bytes(c.portable) ||
                          (c.portable_first && c.call.size() <= portable_part_max);
    if (back.utf8_lines() == 0 && !odd_call) {
      FUZZ_CHECK(same(c, d));
      if (before.cut == tally.cut) FUZZ_CHECK(same_texts(c, d));
      // The line of the contact read back is the same line, where its texts hold no control
      // bytes: zero bytes and control characters inside a call or a text, which no HAMLOG file
      // holds, are carried as they come rather than put into one form.
      std::string again_line;
      if (!has_control_bytes(text)) {
        FUZZ_CHECK(hamlog_csv_line(d, hamlog_zone::auto_zone, again_line, tally) == text);
      }
    }
    FUZZ_CHECK(!back.next(d));

    hamlog_record image;
    hamlog_notes notes;
    make_hamlog_record(c, hamlog_zone::auto_zone, image, notes);
    for (unsigned char b : image.bytes) FUZZ_CHECK(b >= 0x20 && b != 0x7F);
    FUZZ_CHECK(image.bytes[0] == ' ');
  }
  return 0;
}
