// SPDX-License-Identifier: MIT
#include "adif/adif_summary.h"

namespace logxfer {

namespace {

// How the summary names each adif_omission, in its order.
constexpr std::array<const char*, adif_omission_count> omission_names = {
    "no valid call", "no valid date/time", "unknown band", "unknown mode", "reports not printable"};

// The calls for one summary share first: it picks a space or a comma before the cause, and only a
// count above zero clears it, so skipped causes leave no stray separator.
void add_cause(std::string& out, bool& first, std::size_t count, const char* name) {
  if (count == 0) return;
  out += first ? " " : ", ";
  first = false;
  out += std::to_string(count) + " " + name;
}

void count_contact(adif_tally& tally, const std::bitset<adif_omission_count>& omitted,
                   bool international) {
  ++tally.contacts;
  // One index serves the bitset, tally.omitted and omission_names. A contact without call and band
  // adds to two counts, so the causes together may exceed contacts.
  for (std::size_t i = 0; i < adif_omission_count; ++i) {
    if (omitted.test(i)) ++tally.omitted[i];
  }
  if (international) ++tally.kept_only_in_adx;
}

}  // namespace

void adif_tally::count(const adif_contact& contact) {
  count_contact(*this, contact.omitted, contact.has_international());
}

void adif_tally::count(const adif_values& contact) {
  count_contact(*this, contact.omitted, contact.has_international());
}

std::string adif_summary(const adif_tally& tally, adif_form form) {
  std::string out = std::to_string(tally.contacts);
  out += tally.contacts == 1 ? " contact written" : " contacts written";
  out += "; fields left out:";
  bool first = true;
  for (std::size_t i = 0; i < adif_omission_count; ++i) {
    add_cause(out, first, tally.omitted[i], omission_names[i]);
  }
  // In an ADX those texts are not left out: they are its international fields.
  if (form == adif_form::adi) add_cause(out, first, tally.kept_only_in_adx, "kept only in ADX");
  // Still true when no cause was named: an ADX with kept_only_in_adx at 3 and every omitted count
  // at 0 says "none", since that count is passed to add_cause for ADI alone.
  if (first) out += " none";
  if (form == adif_form::adx) {
    out += "; " + std::to_string(tally.bytes_not_shift_jis);
    out += tally.bytes_not_shift_jis == 1 ? " byte not Shift-JIS" : " bytes not Shift-JIS";
  }
  return out;
}

}  // namespace logxfer
