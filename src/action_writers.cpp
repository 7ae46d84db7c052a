// SPDX-License-Identifier: MIT
#include "action_writers.h"

#include "adif/adif_export.h"
#include "csv/hamlog_csv_writer.h"
#include "front_door.h"

namespace logxfer {

namespace {

// An ADIF file: created now, naming the form of the input, with the station's call and grid.
std::unique_ptr<contact_writer> make_adif_writer(adif_form form, const option_run& run,
                                                 out_stream& out) {
  return std::make_unique<adif_export>(form, out, utc_time(), input_form_name(input_form_of(run)),
                                       adif_station{run.station_call, run.my_grid});
}

}  // namespace

std::unique_ptr<contact_writer> make_adi_writer(const option_run& run, out_stream& out) {
  return make_adif_writer(adif_form::adi, run, out);
}

std::unique_ptr<contact_writer> make_adx_writer(const option_run& run, out_stream& out) {
  return make_adif_writer(adif_form::adx, run, out);
}

std::unique_ptr<contact_writer> make_hamlog_csv_writer(const option_run& run, out_stream& out) {
  return std::make_unique<hamlog_csv_writer>(out, run.zone);
}

}  // namespace logxfer
