// SPDX-License-Identifier: MIT
#include "fixtures.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "base/le_bytes.h"

namespace logxfer::fixtures {
namespace {

// Copies text into out[offset, offset + width), cut or blank padded.
void put_text(std::string& out, std::size_t offset, std::size_t width, std::string_view text) {
  // The loop runs over width rather than text.size(), so a short text still overwrites the rest of
  // its field with blanks. out must already reach offset + width, since indexing never grows a
  // string.
  for (std::size_t i = 0; i < width; ++i) {
    out[offset + i] = i < text.size() ? text[i] : ' ';
  }
}

void put_bytes(std::string& out, std::size_t offset, const std::array<unsigned char, 4>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out[offset + i] = static_cast<char>(bytes[i]);
  }
}

std::string pad_to(std::string_view text, std::size_t width) {
  std::string out(width, ' ');
  put_text(out, 0, width, text);
  return out;
}

}  // namespace

std::array<unsigned char, 4> mbf_from_double(double v) {
  if (std::isnan(v)) {
    throw std::invalid_argument("mbf_from_double: NaN has no MBF form");
  }
  constexpr std::uint32_t sign_bit = 0x80000000u;
  // A magnitude of 2^127 or more gets float exponent 254 and no fraction, which is enough to reach
  // the clamp below with its sign kept. The float conversion in the other branch can also round up
  // to 2^127 and ends in the same clamp.
  std::uint32_t bits;
  // Checked before narrowing: converting a double beyond the float range is undefined.
  if (std::fabs(v) >= 0x1p127) {
    bits = (std::signbit(v) ? sign_bit : 0u) | (254u << 23);
  } else {
    bits = std::bit_cast<std::uint32_t>(static_cast<float>(v));
  }
  const unsigned sign = bits >> 31;
  const unsigned exponent = (bits >> 23) & 0xFF;
  const std::uint32_t fraction = bits & 0x7FFFFF;
  if (exponent == 0) {
    return {0, 0, 0, 0};  // zero or subnormal
  }
  if (exponent >= 254) {
    // 2^127 or more: past the largest MBF exponent, so clamp.
    return {0xFF, 0xFF, static_cast<unsigned char>(sign << 7 | 0x7F), 0xFF};
  }
  // Lowest fraction byte first; the sign shares the third byte with the top seven fraction bits.
  // The exponent grows by 2 because 1.0 has exponent 127 as a float and 129 in MBF. For 921021
  // (about 1.757 * 2^19) it is 146 + 2 = 148, or 0x94. The clamp above leaves at most 253 here, so
  // the sum fits a byte.
  return {static_cast<unsigned char>(fraction & 0xFF),
          static_cast<unsigned char>((fraction >> 8) & 0xFF),
          static_cast<unsigned char>(sign << 7 | fraction >> 16),
          static_cast<unsigned char>(exponent + 2)};
}

// The fields below cover all 64 bytes without gap or overlap, so changing one width or offset
// means moving its neighbours.
std::string make_log_record(const log_fields& f) {
  std::string out(log_record_size, '\0');
  put_le16(out.data(), static_cast<std::uint16_t>(f.serial));
  put_bytes(out, 2, f.spare);
  put_text(out, 6, 10, f.call_field);
  // date is encoded only when date_bytes is absent, so a NaN date throws only in that case.
  put_bytes(out, 16, f.date_bytes ? *f.date_bytes : mbf_from_double(f.date));
  put_le16(out.data() + 20, static_cast<std::uint16_t>(f.time_word));
  put_le16(out.data() + 22, static_cast<std::uint16_t>(f.band_code));
  out[24] = f.mode_letter;
  put_text(out, 25, 6, f.reports);
  put_text(out, 31, 6, f.name_field);
  put_text(out, 37, 12, f.remarks_head);
  out[49] = f.rcv_flag;
  out[50] = f.send_flag;
  out[51] = f.qsl_mark;
  put_text(out, 52, 6, f.area_code);
  put_text(out, 58, 6, f.remarks_tail);
  return out;
}

std::string make_station_log(const std::vector<log_fields>& records) {
  std::string out;
  for (const log_fields& record : records) out += make_log_record(record);
  return out;
}

std::string make_call_field(std::string_view call, std::string_view portable) {
  if (call.size() > 7) {
    throw std::invalid_argument("make_call_field: call sign longer than 7 characters");
  }
  if (portable.size() > 3) {
    throw std::invalid_argument("make_call_field: portable designation longer than 3 characters");
  }
  std::string out = pad_to(call, 7);
  // Position 7 is free only for calls of up to six characters. JX1AB with 3 gives "JX1AB /3  ",
  // while JX1ABCD with 2 has no slash: "JX1ABCD2  ".
  if (call.size() <= 6 && !portable.empty()) {
    out[6] = '/';
  }
  return out + pad_to(portable, 3);
}

std::string make_dbase_table(const std::vector<std::string>& entries,
                             const dbase_table_options& options) {
  struct field {
    const char* name;
    unsigned char length;
  };
  constexpr std::array<field, 2> fields{{{"CODE", 6}, {"NAME", 28}}};
  constexpr std::size_t descriptor_block = 32 + 32 * fields.size() + 1;

  // The set is ordered, so its last element is the largest index and one comparison covers them
  // all.
  if (!options.deleted.empty() && *options.deleted.rbegin() >= entries.size()) {
    throw std::invalid_argument("make_dbase_table: deleted index past the last entry");
  }
  const std::uint16_t header_length =
      options.header_length.value_or(static_cast<std::uint16_t>(descriptor_block));
  if (header_length < 32) {
    throw std::invalid_argument("make_dbase_table: header_length below 32");
  }

  // Built at its full 97 bytes first and resized only at the end, so the writes below stay in
  // range even for a header_length of 32.
  std::string header(descriptor_block, '\0');
  header[0] = static_cast<char>(options.version);
  for (std::size_t i = 0; i < options.date.size(); ++i) {
    header[1 + i] = static_cast<char>(options.date[i]);
  }
  put_le32(header.data() + 4,
           options.record_count.value_or(static_cast<std::uint32_t>(entries.size())));
  put_le16(header.data() + 8, header_length);
  put_le16(header.data() + 10, options.record_length);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::size_t at = 32 + 32 * i;
    header.replace(at, std::char_traits<char>::length(fields[i].name), fields[i].name);
    header[at + 11] = 'C';
    header[at + 16] = static_cast<char>(fields[i].length);
  }
  header[descriptor_block - 1] = '\x0D';
  header.resize(header_length, '\0');

  std::string out = std::move(header);
  // One byte goes to the deletion flag. A zero record length is handled apart because 0 - 1u would
  // wrap to a huge width.
  const std::size_t data_width = options.record_length > 0 ? options.record_length - 1u : 0u;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    std::string record(1, options.deleted.count(i) ? '*' : ' ');
    record += pad_to(entries[i], data_width);
    record.resize(options.record_length);  // a zero record length writes nothing
    out += record;
  }
  if (options.eof_mark) {
    out += '\x1A';
  }
  return out;
}

}  // namespace logxfer::fixtures
