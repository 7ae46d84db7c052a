// SPDX-License-Identifier: MIT
#include "contact/adif_modes.h"

#include <gtest/gtest.h>

#include "hamlog/hamlog_bands.h"

namespace logxfer {
namespace {

TEST(AdifModeOfText, NamesAndTheBeginningsOfOneModeAlone) {
  const struct {
    const char* text;
    const char* mode;
    const char* submode;
  } cases[] = {
      // Whole names: a mode before the submodes that begin with it, a submode with its mode.
      {"PSK", "PSK", ""},
      {"psk31", "PSK", "PSK31"},
      {"FT4", "MFSK", "FT4"},
      {"FT8", "FT8", ""},
      {" usb ", "SSB", "USB"},
      {"OLIVIA 8/250", "OLIVIA", "OLIVIA 8/250"},
      // HAMLOG's three characters of a longer mode.
      {"JT6", "JT65", ""},
      {"OLI", "OLIVIA", ""},
      {"HEL", "HELL", ""},
      {"MSK", "MSK144", ""},
      {"DIG", "DIGITALVOICE", ""},
      {"FSQ", "MFSK", "FSQCALL"},
      // Digital voice as users write it: hyphens, underscores and blanks do not count, and a
      // width's cut is the one submode it begins.
      {"D-STAR", "DIGITALVOICE", "DSTAR"},
      {"d_star", "DIGITALVOICE", "DSTAR"},
      {"D STAR", "DIGITALVOICE", "DSTAR"},
      {"D-ST", "DIGITALVOICE", "DSTAR"},
      {"D-S", "DIGITALVOICE", "DSTAR"},
      {"C4F", "DIGITALVOICE", "C4FM"},
      {"DMR", "DIGITALVOICE", "DMR"},
      {"FREEDV", "DIGITALVOICE", "FREEDV"},
      {"FRE", "DIGITALVOICE", "FREEDV"},
      {"M17", "DIGITALVOICE", "M17"},
      {"JT9-1", "JT9", "JT9-1"},
      // Several submodes of one mode, and the mode not among them: the mode alone.
      {"FST", "MFSK", ""},
      {"MFSK1", "MFSK", ""},
      {"VAR", "DYNAMIC", ""},
      // No mode, or the beginning of two modes' names.
      {"", "", ""},
      {"XYZ", "", ""},
      {"FT", "", ""},
      {"JT", "", ""},
      {"T", "", ""},
      {"-", "", ""},
      {"D-", "", ""},
  };
  for (const auto& c : cases) {
    const adif_mode_name m = adif_mode_of_text(c.text);
    EXPECT_EQ(m.mode, c.mode) << c.text;
    EXPECT_EQ(m.submode, c.submode) << c.text;
  }
}

// The database's three characters give a mode back, and a sideband is written as SSB.
TEST(HamlogModes, CutModeTextsReadAsTheirModeAndSidebandsWriteAsSsb) {
  const struct {
    const char* text;
    const char* mode;
    const char* submode;
  } read[] = {{"JT6", "JT65", ""},
              {"OLI", "OLIVIA", ""},
              {"RTY", "RTTY", ""},
              {"FT4", "MFSK", "FT4"},
              {"USB", "SSB", "USB"},
              {"PSK", "PSK", ""},
              {"D-S", "DIGITALVOICE", "DSTAR"},
              {"DV", "DIGITALVOICE", ""},
              {"DMR", "DIGITALVOICE", "DMR"}};
  for (const auto& c : read) {
    const adif_mode_pair m = adif_mode_of_hamlog(c.text);
    EXPECT_EQ(m.mode, c.mode) << c.text;
    EXPECT_EQ(m.submode, c.submode) << c.text;
  }
  EXPECT_EQ(hamlog_mode_of("SSB", "USB").db_text, "SSB");
  EXPECT_EQ(hamlog_mode_of("SSB", "LSB").db_text, "SSB");
  EXPECT_EQ(hamlog_mode_of("SSB", "").db_text, "SSB");
}

}  // namespace
}  // namespace logxfer
