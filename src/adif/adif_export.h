// The output of an export run: the ADIF file on standard output, its header, one record per
// contact and its end, and at the end the summary line on the error stream.
#pragma once

#include <string>
#include <string_view>

#include "adif/adif_summary.h"
#include "adif/adif_writer.h"
#include "host/dos_io.h"
#include "station_log/log_record.h"

namespace logxfer {

// The ADIF form of a time: "YYYYMMDD HHMMSS".
std::string adif_timestamp(const calendar_time& t);

class adif_export {
 public:
  adif_export(adif_form form, const calendar_time& created);

  // The file's header. An ADX on a system that cannot convert Shift-JIS is refused first.
  void start();
  // One contact: qth is the QTH field of its HAMLOG image, or empty without an area table.
  void add(const log_record& record, const log_texts& texts, std::string_view qth);
  // The end of the file.
  void finish();
  void show_summary() const;

 private:
  adif_form form_;
  adif_writer writer_;
  adif_tally tally_;
  std::string text_;  // one piece of the file at a time, reused
};

}  // namespace logxfer
