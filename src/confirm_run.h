// SPDX-License-Identifier: MIT
// --confirm: the confirmations of a LoTW report, an eQSL inbox or any ADIF log set as received
// marks on the records they confirm, in a HAMLOG database in place (under its lock, as found or
// wholly updated whatever stops the run) or in a copy of a HAMLOG CSV; with a dry run that
// writes nothing, a report of every confirmation and one summary line.
#pragma once

#include "front_door.h"

namespace logxfer {

void confirm_contacts(const option_run& o);

}  // namespace logxfer
