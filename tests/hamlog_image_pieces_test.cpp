// SPDX-License-Identifier: MIT
// The record image copies each piece whole and blanks it from its first zero byte on in a pass
// of its own. These tests put a zero byte at every place of every record field, with other
// bytes behind it, and hold the image to one made piece by piece by the plain rule: the text up
// to its first zero byte, cut to the piece's width or filled up with blanks, each field at the
// width the field table gives it.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "area/area_table.h"
#include "hamlog/hamlog_record.h"
#include "station_log/log_record.h"

namespace logxfer {
namespace {

std::string piece(const char* text, std::size_t width) {
  const std::size_t n = strnlen(text, width);
  return std::string(text, n) + std::string(width - n, ' ');
}

// A text cut or filled up with blanks to width.
std::string fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// The image by the plain rule: each field's text made of its pieces, then fitted to the field's
// width, the fields in the order of the field table.
std::string reference_image(const log_record& r, const log_texts& t, const area_table& table) {
  const auto byte = [&r](std::size_t offset) { return r.bytes[offset]; };
  char key[8] = {};
  std::memcpy(key, r.bytes + 52, strnlen(reinterpret_cast<const char*>(r.bytes + 52), 6));
  const char qsl[2] = {static_cast<char>(byte(51)), '\0'};
  const std::int16_t found = find_area(table, key);
  std::string qth;
  if (found >= 0 && std::strlen(table.text(found)) > 6) qth = piece(table.text(found) + 6, 28);
  const char* text = reinterpret_cast<const char*>(r.bytes);
  // The two reports are one piece over HIS and MY; RMKS has its second part at its end.
  const std::size_t his = hamlog_field_place("HIS").length;
  const std::string reports = fit(piece(text + 25, 6), hamlog_field_place("HIS", "MY").length);
  const std::size_t rmks = hamlog_field_place("RMKS").length;
  const std::map<std::string, std::string> fields = {
      {"CALLS", piece(t.call_text, 6)},
      {"POTBL", piece(std::strlen(t.call_text) > 7 ? t.call_text + 7 : "", 3)},
      {"DATE", piece(t.date_text, 6)},
      {"TIME", piece(t.time_text, 4) + piece(t.zone_text, 1)},
      {"HIS", reports.substr(0, his)},
      {"MY", reports.substr(his)},
      {"FREQ", piece(t.freq_text, 4)},
      {"MODE", piece(mode_text(byte(24)), 3)},
      {"CODE", piece(key, 6)},
      {"NAME", piece(text + 31, 6)},
      {"QTH", qth},
      {"GLID", ""},
      {"QSL", piece(qsl, 1)},
      {"RMKS", fit(piece(text + 37, 12), rmks - 6) + piece(text + 58, 6)},
      {"SEND", piece(flag_text(byte(50)), 1)},
      {"RCV", piece(flag_text(byte(49)), 1)},
  };
  std::string image = " ";
  for (const hamlog_field& f : hamlog_fields) image += fit(fields.at(f.name), f.length);
  return image;
}

class HamlogImagePieces : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(table_.obtain_storage());
    // Entries whose names end early, or that have no name at all.
    const std::vector<std::string> texts = {"100101SHORT", "100102",
                                            "100103A NAME OF TWENTY-EIGHT.",
                                            std::string("100104AB\0CD", 11), "1002"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
      table_.set_text(static_cast<std::int16_t>(i), texts[i].data(), texts[i].size());
    }
    table_.set_count(static_cast<std::int16_t>(texts.size()));
  }

  // A record of printable bytes in every place, with the area code given.
  static log_record filled_record(const char* area_code) {
    log_record r;
    for (std::size_t i = 0; i < log_record_size; ++i) {
      r.bytes[i] = static_cast<unsigned char>('A' + i % 26);
    }
    r.bytes[0] = 1;  // serial
    r.bytes[1] = 0;
    r.bytes[24] = 'C';
    std::memcpy(r.bytes + 52, area_code, 6);
    r.bytes[log_record_size] = 0;
    return r;
  }

  void expect_same_image(const log_record& r, const std::string& what) {
    const log_texts t = decode_log_record(r);
    const hamlog_record image = build_hamlog_record(r, t, table_);
    EXPECT_EQ(std::string(image.bytes, hamlog_record_size), reference_image(r, t, table_)) << what;
  }

  area_table table_;
};

TEST_F(HamlogImagePieces, AZeroByteAnywhereInTheRecordBlanksTheRestOfItsPieceOnly) {
  for (const char* code : {"100101", "100102", "100103", "100104", "1002  ", "999999"}) {
    // Every byte from the call-sign field to the end of the record, the date and time words
    // aside: their bytes make numbers, not texts.
    for (std::size_t at = 6; at < log_record_size; ++at) {
      if (at >= 16 && at < 24) continue;
      log_record r = filled_record(code);
      r.bytes[at] = 0;
      expect_same_image(r, std::string("code ") + code + ", zero byte at " + std::to_string(at));
    }
  }
}

TEST_F(HamlogImagePieces, ZeroBytesInSeveralPiecesAtOnce) {
  log_record r = filled_record("100101");
  for (std::size_t at : {8, 26, 33, 40, 51, 55, 60}) r.bytes[at] = 0;
  expect_same_image(r, "several");
  log_record empty = filled_record("100101");
  std::memset(empty.bytes + 6, 0, log_record_size - 6);
  expect_same_image(empty, "all text bytes zero");
}

TEST_F(HamlogImagePieces, ShortOrEarlyEndingAreaNamesAreFilledWithBlanks) {
  for (const char* code : {"100101", "100102", "100103", "100104", "1002\0\0"}) {
    log_record r = filled_record(code);
    std::memcpy(r.bytes + 52, code, 6);
    expect_same_image(r, code);
  }
}

}  // namespace
}  // namespace logxfer
