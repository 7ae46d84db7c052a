// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_dupe_key.h"

#include <gtest/gtest.h>

#include <string>

#include "hamlog/hamlog_contact.h"

namespace logxfer {
namespace {

contact contact_of(std::string call, contact_time utc, std::string band, std::string mode,
                   std::string submode = "") {
  contact c;
  c.call = std::move(call);
  c.has_time = true;
  c.utc = utc;
  c.band = std::move(band);
  c.mode = std::move(mode);
  c.submode = std::move(submode);
  return c;
}

// The key of the record the contact is written as, in a zone.
bool record_key(const contact& c, hamlog_zone zone, std::string& key, std::uint32_t& minute) {
  hamlog_record image;
  hamlog_notes notes;
  make_hamlog_record(c, zone, image, notes);
  const hamlog_field_texts f = hamlog_field_texts_of(image);
  bool exact = false;
  return hamlog_dupe_key_of_record(f, hamlog_band_of_text(f.freq, exact), key, minute);
}

// A contact's key is the key of the record made of it, in either zone, whatever the contact
// holds that the record cannot: a long call, a submode, a frequency without a band, a time that
// is another day in Japan, a year that only two digits hold.
TEST(HamlogDupeKey, AContactsKeyIsTheKeyOfItsRecordInEitherZone) {
  contact long_from_log = contact_of("JX7KUMO1", {1993, 3, 1, 4, 40}, "70cm", "FM");
  long_from_log.hamlog.potbl = "1  ";
  contact by_frequency = contact_of("K1ABC", {2024, 3, 1, 10, 0}, "", "CW");
  by_frequency.freq_mhz = "7.074";
  contact portable = contact_of("JA1ABC", {2024, 12, 31, 20, 30}, "20m", "SSB", "USB");
  portable.portable = "3";
  const struct {
    contact c;
    const char* key;
  } cases[] = {
      {contact_of("JA1ABC", {1992, 10, 21, 3, 30}, "40m", "CW"), "JA1ABC/|40m|CW"},
      {portable, "JA1ABC/3|20m|SSB"},
      {contact_of("JX7KUMO1", {1993, 3, 1, 4, 40}, "70cm", "FM"), "JX7KUM/|70cm|FM"},
      {long_from_log, "JX7KUM/1|70cm|FM"},
      {by_frequency, "K1ABC/|40m|CW"},
      {contact_of("K1ABC", {2024, 3, 1, 10, 0}, "20m", "RTTY"), "K1ABC/|20m|RTTY"},
      {contact_of("K1ABC", {2049, 12, 31, 14, 59}, "20m", "MFSK", "FT4"), "K1ABC/|20m|MFSK"},
      // 2050 in Japan: the record's two digits say 1950.
      {contact_of("K1ABC", {2049, 12, 31, 20, 0}, "20m", "CW"), "K1ABC/|20m|CW"},
      {contact_of("K1ABC", {1950, 1, 1, 0, 0}, "20m", "CW"), "K1ABC/|20m|CW"},
  };
  for (const auto& k : cases) {
    std::string key, other;
    std::uint32_t minute = 0;
    for (const hamlog_zone zone : {hamlog_zone::jst, hamlog_zone::utc}) {
      ASSERT_TRUE(hamlog_dupe_key_of_contact(k.c, zone, key, other, minute)) << k.key;
      EXPECT_EQ(key, k.key);
      std::string from_record;
      std::uint32_t record_minute = 0;
      ASSERT_TRUE(record_key(k.c, zone, from_record, record_minute)) << k.key;
      EXPECT_EQ(from_record, key) << k.key;
      EXPECT_EQ(record_minute, minute) << k.key;
    }
  }
}

// A call longer than CALLS without a portable part may stand in a record either way: POTBL blank
// (the option runs) or its characters 8-10 (the positional runs).
TEST(HamlogDupeKey, ALongCallsOtherKeyIsTheOtherPotbl) {
  contact from_adif = contact_of("JX7KUMO1", {1993, 3, 1, 4, 40}, "70cm", "FM");
  contact from_log = from_adif;
  from_log.hamlog.potbl = "1  ";
  contact portable = from_adif;
  portable.portable = "2";
  const struct {
    const contact& c;
    const char* other;
  } cases[] = {
      {from_adif, "JX7KUM/1|70cm|FM"},
      {from_log, "JX7KUM/|70cm|FM"},
      {portable, ""},
      {contact_of("JX3ZZZY", {1993, 3, 1, 4, 40}, "70cm", "FM"), ""},  // no characters 8-10
      {contact_of("JA1ABC", {1993, 3, 1, 4, 40}, "70cm", "FM"), ""},
  };
  for (const auto& k : cases) {
    std::string key, other;
    std::uint32_t minute = 0;
    ASSERT_TRUE(hamlog_dupe_key_of_contact(k.c, hamlog_zone::auto_zone, key, other, minute));
    EXPECT_EQ(other, k.other) << k.c.call << "/" << k.c.portable;
  }
}

TEST(HamlogDupeKey, NoKeyWithoutATime) {
  contact c = contact_of("JA1ABC", {}, "40m", "CW");
  c.has_time = false;
  std::string key, other;
  std::uint32_t minute = 0;
  EXPECT_FALSE(hamlog_dupe_key_of_contact(c, hamlog_zone::utc, key, other, minute));
  EXPECT_FALSE(record_key(c, hamlog_zone::utc, key, minute));
}

}  // namespace
}  // namespace logxfer
