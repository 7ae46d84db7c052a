// SPDX-License-Identifier: MIT
// Fuzz target: any bytes read as a HAMLOG CSV file.
//
// Invariants: the reader ends with contacts and skipped lines, never a crash; each contact has a
// time; its line as the writer makes it is read back as one contact with the same members; and
// its HAMLOG record image is 135 bytes of which none is a control character.
#include <cstdint>
#include <cstring>
#include <string>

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

bool same(const contact& a, const contact& b) {
  return a.call == b.call && a.portable == b.portable && a.has_time == b.has_time &&
         a.utc.year == b.utc.year && a.utc.month == b.utc.month && a.utc.day == b.utc.day &&
         a.utc.hour == b.utc.hour && a.utc.minute == b.utc.minute && a.zone == b.zone &&
         a.band == b.band && a.mode == b.mode && a.submode == b.submode &&
         a.rst_sent == b.rst_sent && a.rst_rcvd == b.rst_rcvd && a.name == b.name &&
         a.qth == b.qth && a.area_code == b.area_code && a.grid == b.grid &&
         a.qsl_route == b.qsl_route && a.qsl_sent == b.qsl_sent && a.qsl_rcvd == b.qsl_rcvd;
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
    const std::string_view text = hamlog_csv_line(c, hamlog_zone::auto_zone, line, tally);
    memory_source again(text, 7);
    counted skips_again;
    hamlog_csv_reader back(again, "again.csv", skips_again);
    contact d;
    FUZZ_CHECK(back.next(d));
    FUZZ_CHECK(skips_again.lines == 0);
    FUZZ_CHECK(same(c, d));
    FUZZ_CHECK(!back.next(d));

    hamlog_record image;
    hamlog_notes notes;
    make_hamlog_record(c, hamlog_zone::auto_zone, image, notes);
    for (unsigned char b : image.bytes) FUZZ_CHECK(b >= 0x20 && b != 0x7F);
    FUZZ_CHECK(image.bytes[0] == ' ');
  }
  return 0;
}
