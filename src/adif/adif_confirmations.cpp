// SPDX-License-Identifier: MIT
#include "adif/adif_confirmations.h"

#include <memory>

#include "adif/adi_reader.h"
#include "adif/adx_reader.h"
#include "base/ascii.h"
#include "base/blank_text.h"
#include "console/console.h"
#include "host/byte_source.h"
#include "host/cp932_encoder.h"
#include "host/dos_io.h"

namespace logxfer {

namespace {

// ADIF's received marks: Y (yes) and V (verified) both say it came back.
bool received(std::string_view value) {
  const std::string_view v = trim_blanks(value);
  // Once blanks are trimmed exactly one letter must be left, in either case: " y " counts, while
  // "YES", "N" and an empty value do not.
  return v.size() == 1 && (ascii_upper(v[0]) == 'Y' || ascii_upper(v[0]) == 'V');
}

enum class file_kind { not_known_yet, lotw, eqsl_inbox, other };

// The two services' downloads, by the header's PROGRAMID.
file_kind kind_of(const adif_record& header) {
  switch (adif_download_of(header)) {
    case adif_download::lotw_report:
      return file_kind::lotw;
    case adif_download::eqsl_inbox:
      return file_kind::eqsl_inbox;
    case adif_download::none:
      break;
  }
  return file_kind::other;
}

// What confirmed the record, or false when it confirms nothing.
bool source_of(file_kind kind, const adif_record& r, confirmation_source& source) {
  switch (kind) {
    case file_kind::lotw:
      // Set before the marks are looked at, so source means something only when the result is
      // true.
      source = confirmation_source::lotw;
      return received(r.find("QSL_RCVD")) || received(r.find("LOTW_QSL_RCVD"));
    case file_kind::eqsl_inbox:
      source = confirmation_source::eqsl;
      // Each record of this download confirms by being in it; no received mark is asked for.
      return true;
    default:
      break;
  }
  // The order decides when several marks are set: LOTW_QSL_RCVD=Y with QSL_RCVD=Y gives lotw, and
  // card is given only when neither service's own mark is there.
  if (received(r.find("LOTW_QSL_RCVD"))) {
    source = confirmation_source::lotw;
  } else if (received(r.find("EQSL_QSL_RCVD"))) {
    source = confirmation_source::eqsl;
  } else if (received(r.find("QSL_RCVD"))) {
    source = confirmation_source::card;
  } else {
    return false;
  }
  return true;
}

}  // namespace

adif_confirmation_counts read_adif_confirmations(
    adif_form form, const std::string& path, skip_listener& skips,
    const std::function<void(const confirmation_of_adif&)>& take) {
  file_handle file;
  if (path == "-") {
    file = file_handle::standard(0);
  } else if (!file.open(path, file_handle::mode::read)) {
    fatal_usage(message::cant_open_input, path);
  }
  // Declared before the readers, so that it outlives them: adi_reader keeps a reference to its
  // source.
  file_source source(file);
  std::unique_ptr<adi_reader> adi;
  std::unique_ptr<adx_reader> adx;
  if (form == adif_form::adi) {
    adi = std::make_unique<adi_reader>(source, path);
  } else {
    adx = std::make_unique<adx_reader>(source, path);
  }
  cp932_encoder encoder;
  adif_record record;
  confirmation_of_adif found;
  adif_confirmation_counts counts;
  file_kind kind = file_kind::not_known_yet;
  // Exactly one of the two readers exists, chosen by form above.
  while (adi ? adi->next(record) : adx->next(record)) {
    // The header is known once the first record has been read.
    if (kind == file_kind::not_known_yet) kind = kind_of(adi ? adi->header() : adx->header());
    adif_read_notes notes;
    adif_read_note why{};
    // Mapping comes before the question of confirmation, so a record that gives no contact goes to
    // skips and is not counted in not_confirmed.
    if (!contact_of_adif(record, found.c, encoder, notes, why)) {
      skips.skipped(adif_record_skip(record, why));
      continue;
    }
    if (!source_of(kind, record, found.source)) {
      ++counts.not_confirmed;
      continue;
    }
    found.c.number = record.number;
    found.group = mode_group_of_name(trim_blanks(record.find("APP_LOTW_MODEGROUP")));
    // found is filled again for the next record, so take must copy what it wants to keep beyond
    // the call.
    take(found);
  }
  return counts;
}

}  // namespace logxfer
