// SPDX-License-Identifier: MIT
// The confirmations of an ADI or ADX file: a LoTW report (PROGRAMID LoTW), an eQSL inbox
// (PROGRAMID "eQSL.cc DownloadInBox"), or any log whose records say a card, a LoTW or an eQSL
// confirmation came back. Each record is read as a contact, and kept when it is a confirmation,
// with where it came from and, from a LoTW report, its mode group.
//
//   LoTW report    a record with QSL_RCVD Y or V (its APP_LoTW_MODEGROUP the mode's group)
//   eQSL inbox     every record: each is a card another station sent
//   any other      LOTW_QSL_RCVD, then EQSL_QSL_RCVD, then QSL_RCVD, Y or V
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "adif/adif_contact_reader.h"
#include "adif/adif_writer.h"
#include "contact/contact.h"
#include "contact/mode_group.h"

namespace logxfer {

// Where a confirmation came from.
enum class confirmation_source : std::uint8_t { lotw, eqsl, card };

struct confirmation_of_adif {
  contact c;                   // the contact confirmed, numbered by its record
  confirmation_source source;  // what confirmed it
  mode_group group;            // APP_LoTW_MODEGROUP where given, else none
};

// What a file held besides its confirmations.
struct adif_confirmation_counts {
  std::uint64_t not_confirmed = 0;  // records that confirm nothing (QSL_RCVD N, say)
};

// Reads the file (or standard input, "-") to its end, handing each confirmation to take; the
// records that give no contact go to skips. A file that cannot be opened ends the run through
// fatal_usage.
adif_confirmation_counts read_adif_confirmations(
    adif_form form, const std::string& path, skip_listener& skips,
    const std::function<void(const confirmation_of_adif&)>& take);

}  // namespace logxfer
