// SPDX-License-Identifier: MIT
#include "adif/field_name_table.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "adif/adif_fields.h"

namespace logxfer {
namespace {

// Names that share long beginnings and ends, which the hash must still tell apart.
constexpr std::array<std::string_view, 8> near_names{
    "SRX_STRING",      "STX_STRING",      "QSL_RCVD_VIA", "QSL_SENT_VIA",
    "APP_LOGXFER_QSL", "APP_LOGXFER_QSO", "AB",           "STATION_CALLSIGN"};
constexpr field_name_table<near_names.size()> near_table{near_names};
static_assert(near_table.usable());

TEST(FieldNameTable, FindsEveryNameAtItsPlace) {
  for (std::size_t i = 0; i < near_names.size(); ++i) {
    // A copy, so that the lookup is not of the table's own bytes.
    const std::string name(near_names[i]);
    EXPECT_EQ(near_table.find(name), i) << name;
  }
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    const std::string name(adif_fields[i].name);
    EXPECT_EQ(adif_field_index(name), i) << name;
  }
}

TEST(FieldNameTable, NamesOutsideTheSetAreNone) {
  for (const std::string_view name :
       {"", "A", "ab", "SRX_STRINg", "SRX_STRINGS", "SRX_STRIN", "RX_STRING", "QSL_RCVD_VIB",
        "APP_LOGXFER_QSM", "STATION_CALLSIGNS", "STATION_CALLSIGN_TOO_LONG_FOR_ANY"}) {
    EXPECT_EQ(near_table.find(name), near_names.size()) << name;
  }
  for (const std::string_view name : {"call", "CALLS", "CAL", "APP_LOGXFER_RMKX", "QTH_INTL",
                                      "MY_GRIDSQUARE_EXT", "BAND_RX", ""}) {
    EXPECT_EQ(adif_field_index(std::string(name)), adif_fields.size()) << name;
  }
}

}  // namespace
}  // namespace logxfer
