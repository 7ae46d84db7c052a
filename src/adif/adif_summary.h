// SPDX-License-Identifier: MIT
// What an ADIF export tells at its end, in one line on the error stream: how many contacts it
// wrote, and how many of them had a field left out, by cause.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "adif/adif_fields.h"
#include "adif/adif_writer.h"

namespace logxfer {

struct adif_tally {
  std::size_t contacts = 0;
  // Contacts by cause of a field left out, one count per adif_omission.
  std::array<std::size_t, adif_omission_count> omitted{};
  // Contacts with a name, QTH or comment that only the ADX carries.
  std::size_t kept_only_in_adx = 0;
  // Bytes of the ADX's texts that were not Shift-JIS text and became U+FFFD.
  std::size_t bytes_not_shift_jis = 0;

  void count(const adif_contact& contact);
  void count(const adif_values& contact);
};

// The summary without the program's name, e.g.
//   "14 contacts written; fields left out: 2 no valid date/time, 1 unknown band, 3 kept only
//   in ADX" for an ADI, and for an ADX "...; fields left out: none; 0 bytes not Shift-JIS".
// Causes that no contact had are not named; the bytes of an ADX are always told.
std::string adif_summary(const adif_tally& tally, adif_form form);

}  // namespace logxfer
