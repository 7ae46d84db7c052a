// SPDX-License-Identifier: MIT
// The writers of the actions that make a file of the input's contacts (--adif, --adx, --csv),
// each made from the run's options, for the actions table's rows.
#pragma once

#include <memory>

#include "contact/contact.h"
#include "host/dos_io.h"

namespace logxfer {

struct option_run;

// Makes an action's writer of contacts into out.
using writer_factory = std::unique_ptr<contact_writer> (*)(const option_run& run, out_stream& out);

std::unique_ptr<contact_writer> make_adi_writer(const option_run& run, out_stream& out);
std::unique_ptr<contact_writer> make_adx_writer(const option_run& run, out_stream& out);
std::unique_ptr<contact_writer> make_hamlog_csv_writer(const option_run& run, out_stream& out);

}  // namespace logxfer
