// SPDX-License-Identifier: MIT
// ADIF read as contacts: each record of an ADI or ADX file mapped to the contact form. A record
// without CALL, QSO_DATE or TIME_ON, with a date or time that does not exist, or cut off by the
// end of the file is skipped and told to the caller's listener; what the mapping changed in a
// contact it returns is in notes().
//
//   CALL                      the call and its portable part (JA1ABC/3), in capitals
//   QSO_DATE, TIME_ON         the start in UTC; APP_LOGXFER_ZONE the zone HAMLOG gave it
//   BAND, FREQ                the band (in small letters) and the frequency in MHz
//   MODE, SUBMODE             the mode and submode, in capitals
//   RST_SENT, RST_RCVD        the reports
//   NAME, QTH, COMMENT        their _INTL forms where present, as code page 932
//   CONTEST_ID, STX, SRX      the exchange as the remarks' second part ("CQ-WW-SSB 59 014 /
//   (_STRING)                 59 027"), where RMKS has room
//   APP_LOGXFER_CODE, CNTY    the area code; a numeric CNTY for a station in Japan
//   GRIDSQUARE, DXCC          the grid locator and the entity
//   APP_LOGXFER_QSL           the QSL route, else QSL_SENT_VIA or QSL_RCVD_VIA, else J
//   QSL_SENT, QSL_RCVD        the marks, set by Y (QSL_RCVD also by V); an eQSL inbox or a
//                             LoTW report read from its side (adif_download)
//   APP_LOGXFER_FREQ, _MODE, _RMKS   the HAMLOG texts as this program's export carried them
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adi_parallel_plan.h"
#include "adif/adif_record.h"
#include "adif/adif_writer.h"
#include "contact/contact.h"
#include "host/byte_source.h"
#include "host/cp932_encoder.h"

namespace logxfer {

class adi_parallel_contacts;
class adi_reader;
class adx_reader;

// Why a record gave no contact, or what a contact lost on the way.
enum class adif_read_note : std::uint8_t {
  no_call,                // skipped: no CALL
  no_date_time,           // skipped: no QSO_DATE or TIME_ON
  bad_date_time,          // skipped: a date or time that does not exist
  cut_off,                // skipped: the file ended before the record's <EOR>
  fields_dropped,         // fields left out for their size or number
  text_replaced,          // a character code page 932 cannot hold, put as '?'
  lengths_in_characters,  // a field whose length its writer counted in characters
  exchange_left_out,      // a contest exchange the remarks had no room for
};
inline constexpr std::size_t adif_read_note_count = 8;

// The report's words for a note.
const char* adif_read_note_text(adif_read_note note);

struct adif_read_notes {
  std::uint8_t bits = 0;
  void add(adif_read_note n) { bits = static_cast<std::uint8_t>(bits | 1u << static_cast<int>(n)); }
  bool has(adif_read_note n) const { return (bits >> static_cast<int>(n) & 1u) != 0; }
  bool empty() const { return bits == 0; }
};

// A record skipped for why (one of the notes that skip): its number, the texts it had of its
// call, date and time, and the reason in ADIF's words. The texts point into the record.
input_skip adif_record_skip(const adif_record& record, adif_read_note why);

// The downloads whose fields speak from the other side: an eQSL inbox (PROGRAMID "eQSL.cc
// DownloadInBox"), the cards other stations sent; a LoTW report (PROGRAMID "LoTW"), LoTW's
// confirmations.
enum class adif_download : std::uint8_t { none, eqsl_inbox, lotw_report };
adif_download adif_download_of(const adif_record& header);

class adif_contact_reader final : public contact_reader {
 public:
  // A long ADI file is read on the threads the plan gives, with the same contacts.
  adif_contact_reader(adif_form form, byte_source& in, std::string name, skip_listener& skips,
                      const adi_parallel_plan& plan = adi_parallel_plan_here());
  ~adif_contact_reader() override;

  bool next(contact& c) override;
  const contact* next_in_place() override;
  void format_beside(formatter_maker make) override { make_formatter_ = std::move(make); }
  bool next_formatted(formatted_contacts& f) override;
  std::uint64_t bytes_read() const override { return in_.bytes_read(); }
  std::uint64_t bytes_total() const override { return in_.bytes_total(); }
  file_handle* file() override { return nullptr; }
  std::uint32_t changes() const override { return notes_.bits; }
  unsigned change_count() const override { return adif_read_note_count; }
  const char* change_text(unsigned change) const override {
    return adif_read_note_text(static_cast<adif_read_note>(change));
  }
  std::string input_note(const std::string& input) const override;

  // What the mapping changed in the contact next gave last.
  adif_read_notes notes() const { return notes_; }
  // The fields so far whose length counted characters, not bytes.
  std::uint64_t lengths_in_characters() const { return lengths_in_characters_; }
  // The contacts so far that reader threads read.
  std::uint64_t contacts_read_beside() const { return contacts_read_beside_; }

 private:
  bool next_record();
  bool map(contact& c);
  // Hands the rest of the file to reader threads where the plan and the file are for it.
  void begin_parallel();
  // Whether the reader threads have the file now: they are given it after the first record.
  bool threads_reading();
  // The next contact read here, record after record (from where the threads left it, if they
  // had it); false at the end of the file.
  bool read_alone(contact& c);
  // The next contact of the reader threads; nullptr at the end of the file or where the rest
  // is read alone from here on.
  const contact* next_in_parallel();
  // What the threads gave back: the end of the file, or the rest to read alone.
  void parallel_ended(bool read_on_alone);

  byte_source& in_;
  std::string name_;
  adi_parallel_plan plan_;
  std::unique_ptr<adi_parallel_contacts> parallel_;
  formatter_maker make_formatter_;
  bool parallel_considered_ = false;
  bool parallel_done_ = false;  // the threads gave the file back, to its end or to read alone
  std::unique_ptr<adi_reader> adi_;
  std::unique_ptr<adx_reader> adx_;
  skip_listener& skips_;
  adif_record record_;
  contact own_;  // the contact next_in_place gives where the threads give none
  adif_read_notes notes_;
  std::uint64_t lengths_in_characters_ = 0;
  std::uint64_t contacts_read_beside_ = 0;
  adif_download download_ = adif_download::none;
  bool download_known_ = false;               // the header read, which tells it
  std::vector<adif_user_field> user_fields_;  // the header's declarations
  cp932_encoder encoder_;
};

// Maps one record into c (every member but number set afresh); false, with why, when the
// record gives no contact. For the reader above and for tests.
bool contact_of_adif(const adif_record& r, contact& c, cp932_encoder& encoder,
                     adif_read_notes& notes, adif_read_note& why,
                     adif_download download = adif_download::none);

}  // namespace logxfer
