// SPDX-License-Identifier: MIT
// Fuzz target: one 64-byte station log record, with the rest of the input as its QTH, mapped to
// ADIF fields and written as an ADI and an ADX record.
//
// Input: the record (bytes 0-63; a shorter input is filled up with zero bytes), then up to 28
// bytes of QTH, as a HAMLOG image's QTH field would hold them.
//
// Invariants: the ADI record is tags of the form <NAME:LENGTH> each followed by exactly LENGTH
// bytes of printable ASCII, ended by <EOR>; the ADX record is valid UTF-8 holding no character
// that XML 1.0 forbids, no markup character outside its tags and every '&' an escape; both
// files carry a date and time together or neither, and a call of visible characters.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "adif/adif_fields.h"
#include "adif/adif_writer.h"
#include "base/utf8.h"
#include "fuzz_support.h"
#include "station_log/log_record.h"
#include "station_log/station_log_reader.h"

namespace {

using namespace logxfer;

bool known_field(std::string_view name) { return adif_field_index(name) < adif_fields.size(); }

void check_adi(std::string_view adi) {
  FUZZ_CHECK(adi.size() >= 6 && adi.substr(adi.size() - 6) == "<EOR>\n");
  std::string_view rest = adi.substr(0, adi.size() - 6);
  bool date = false, time = false;
  while (!rest.empty()) {
    FUZZ_CHECK(rest.front() == '<');
    const std::size_t colon = rest.find(':');
    const std::size_t close = rest.find('>');
    FUZZ_CHECK(colon != std::string_view::npos && close != std::string_view::npos && colon < close);
    const std::string_view name = rest.substr(1, colon - 1);
    FUZZ_CHECK(known_field(name));
    std::size_t length = 0;
    for (std::size_t i = colon + 1; i < close; ++i) {
      FUZZ_CHECK(rest[i] >= '0' && rest[i] <= '9');
      length = length * 10 + static_cast<std::size_t>(rest[i] - '0');
    }
    FUZZ_CHECK(length > 0 && close + 1 + length + 1 <= rest.size());
    const std::string_view value = rest.substr(close + 1, length);
    for (char c : value) FUZZ_CHECK(c >= 0x20 && c <= 0x7E);
    if (name == "CALL") {
      for (char c : value) FUZZ_CHECK(c > 0x20);
    }
    date = date || name == "QSO_DATE";
    time = time || name == "TIME_ON";
    FUZZ_CHECK(rest[close + 1 + length] == ' ');
    rest.remove_prefix(close + 1 + length + 1);
  }
  FUZZ_CHECK(date == time);
}

void check_adx(std::string_view adx) {
  bool in_tag = false;
  for (std::size_t i = 0; i < adx.size();) {
    std::uint32_t code = 0;
    const std::size_t n = utf8_sequence(adx, i, code);
    FUZZ_CHECK(n > 0);
    // XML 1.0 characters: tab, line end, and from the blank on, less the surrogates, FFFE, FFFF.
    FUZZ_CHECK(code == '\n' || (code >= 0x20 && code != 0xFFFE && code != 0xFFFF));
    if (code == '<') {
      FUZZ_CHECK(!in_tag);
      in_tag = true;
    } else if (code == '>') {
      FUZZ_CHECK(in_tag);
      in_tag = false;
    } else if (code == '&') {
      FUZZ_CHECK(!in_tag);
      const std::string_view at = adx.substr(i);
      FUZZ_CHECK(at.rfind("&amp;", 0) == 0 || at.rfind("&lt;", 0) == 0 || at.rfind("&gt;", 0) == 0);
    }
    i += n;
  }
  FUZZ_CHECK(!in_tag);
  FUZZ_CHECK(adx.rfind("    <RECORD>\n", 0) == 0);
  FUZZ_CHECK(adx.size() >= 14 && adx.substr(adx.size() - 14) == "    </RECORD>\n");
  FUZZ_CHECK((adx.find("<QSO_DATE>") == std::string_view::npos) ==
             (adx.find("<TIME_ON>") == std::string_view::npos));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  log_record record;
  std::memcpy(record.bytes, data, std::min(size, log_record_size));
  record.bytes[log_record_size] = 0;
  std::string_view qth;
  if (size > log_record_size) {
    qth = std::string_view(reinterpret_cast<const char*>(data) + log_record_size,
                           std::min<std::size_t>(size - log_record_size, 28));
  }
  contact c;
  contact_of_record(record, decode_log_record(record), qth, c);
  adif_contact contact;
  adif_values_of(c, {}, contact);

  static adif_writer adi(adif_form::adi, "0.0.0", "20000101 000000");
  static adif_writer adx(adif_form::adx, "0.0.0", "20000101 000000");
  std::string text;
  adi.record(text, contact);
  check_adi(text);
  text.clear();
  adx.record(text, contact);
  check_adx(text);
  return 0;
}
