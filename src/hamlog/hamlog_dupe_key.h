// SPDX-License-Identifier: MIT
// What makes two contacts one for --append's duplicate check, as a HAMLOG database can tell
// them: the call and portable part as CALLS and POTBL hold them, the band, the mode with its
// submodes as one, and the start to the minute in UTC. A contact's key comes from the contact
// itself; a database record's from its field texts; the two compare alike.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "contact/contact.h"
#include "hamlog/hamlog_bands.h"
#include "hamlog/hamlog_contact.h"

namespace logxfer {

// The key of a contact as the record made of it in the zone chosen holds it; false for a
// contact without a time. other_key: empty, or for a call longer than CALLS without a portable part
// the key of the other record the call may stand in (the positional runs keep its characters 8-10
// in POTBL, the option runs leave POTBL blank), which finds either as the same contact.
bool hamlog_dupe_key_of_contact(const contact& c, hamlog_zone zone, std::string& key,
                                std::string& other_key, std::uint32_t& minute);

// The key of a database record's texts, band the band of its FREQ text; false for a record
// without a date and time of its own.
bool hamlog_dupe_key_of_record(const hamlog_field_texts& f, const hamlog_band* band,
                               std::string& key, std::uint32_t& minute);

}  // namespace logxfer
