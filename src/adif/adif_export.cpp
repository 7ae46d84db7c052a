// SPDX-License-Identifier: MIT
#include "adif/adif_export.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "console/console.h"
#include "console/program_version.h"

namespace logxfer {

// Writes contacts to an ADI or ADX stream by two paths that share one header flag and one tally.
// begin() comes first, then contacts one at a time through add() or as finished bytes through
// add_formatted(), then end(). A formatter from formatter() has its own writer and tally, and its
// counts join the export's only when add_formatted() takes them.
std::string adif_timestamp(const calendar_time& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d %02d%02d%02d", t.date.year, t.date.month,
                t.date.day, t.hour, t.minute, t.second);
  return text;
}

// writer_ is built from created_ and source_, so both must stay declared ahead of it in the class:
// members are initialised in declaration order.
adif_export::adif_export(adif_form form, out_stream& out, const calendar_time& created,
                         std::string_view source, adif_station station)
    : form_(form),
      out_(out),
      created_(adif_timestamp(created)),
      source_(source),
      writer_(form, program_version(), created_, source_),
      station_(std::move(station)) {}

void adif_export::put_text() {
  out_.write(text_);
  // Leaves the shared buffer empty for the next piece, so that end() does not send the header
  // again.
  text_.clear();
}

void adif_export::begin() {
  if (const int error = writer_.conversion_error()) {
    fail_plainly(std::string("cannot convert Shift-JIS text: ") + std::strerror(error));
  }
  header_written_ = false;
}

// The header waits for the first contact, which brings the user fields its file declares.
void adif_export::put_header(const std::vector<adif_user_field>* user_fields) {
  text_.clear();
  writer_.header(text_, user_fields);
  put_text();
  header_written_ = true;
}

void adif_export::add(const contact& c) {
  if (!header_written_) put_header(c.adif.user_fields);
  adif_values_of(c, station_, values_);
  tally_.count(values_);
  out_.write(writer_.record(values_));
}

void adif_export::end() {
  if (!header_written_) put_header(nullptr);
  writer_.end(text_);
  put_text();
}

std::string adif_export::summary() const {
  // Works on a copy, so that a repeated call does not add the writer's running total twice.
  adif_tally tally = tally_;
  tally.bytes_not_shift_jis = writer_.bytes_not_shift_jis() + formatted_bytes_not_shift_jis_;
  return adif_summary(tally, form_);
}

std::unique_ptr<contact_formatter> adif_export::formatter() const {
  return std::make_unique<adif_record_formatter>(form_, created_, source_, station_);
}

void adif_export::add_formatted(const formatted_contacts& f) {
  // The first contact of a file comes to add(), with the user fields of the header.
  if (!header_written_) put_header(nullptr);
  out_.write(f.bytes);
  // The cast is unchecked: counts must point to an adif_record_formatter, as formatter() makes.
  // Taking the tally resets it, so no contact is counted twice.
  const adif_tally more = static_cast<adif_record_formatter&>(*f.counts).take_tally();
  tally_.contacts += more.contacts;
  for (std::size_t k = 0; k < tally_.omitted.size(); ++k) tally_.omitted[k] += more.omitted[k];
  tally_.kept_only_in_adx += more.kept_only_in_adx;
  // Kept apart from tally_, whose own member summary() overwrites in its copy.
  formatted_bytes_not_shift_jis_ += more.bytes_not_shift_jis;
}

adif_record_formatter::adif_record_formatter(adif_form form, std::string_view created,
                                             std::string_view source, const adif_station& station)
    : writer_(form, program_version(), created, source), station_(station) {}

void adif_record_formatter::format(const contact& c, std::string& out) {
  adif_values_of(c, station_, values_);
  tally_.count(values_);
  out.append(writer_.record(values_));
}

adif_tally adif_record_formatter::take_tally() {
  adif_tally taken = std::exchange(tally_, adif_tally{});
  // The writer's count is never reset here, so only the growth since the last take is handed over:
  // totals of 3 and then 5 give 3 and then 2.
  taken.bytes_not_shift_jis = writer_.bytes_not_shift_jis() - bytes_not_shift_jis_taken_;
  bytes_not_shift_jis_taken_ = writer_.bytes_not_shift_jis();
  return taken;
}

}  // namespace logxfer
