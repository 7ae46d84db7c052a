// SPDX-License-Identifier: MIT
#include "confirm_match.h"

#include "base/ascii.h"
#include "base/blank_text.h"
#include "contact/dupe_index.h"
#include "hamlog/hamlog_contact.h"
#include "hamlog/hamlog_fields.h"

namespace logxfer {

namespace {

// Confirmations are filed first, each under a text key of home call, band and mode group; records
// offered afterwards look up the same key and improve the results they fall within range of. A
// confirmation added after a record was offered is not weighed against it. The number add returns
// indexes both results_ and minutes_, and by_key_ lists those numbers.
constexpr std::size_t calls_width = hamlog_field_place("CALLS").length;

}  // namespace

std::string_view home_call(std::string_view call) {
  std::string_view longest;
  // Reaching call.size() is allowed: an empty last part, as in "JA1ABC/", is looked at once, then
  // begin passes the end and the loop stops.
  for (std::size_t begin = 0; begin <= call.size();) {
    std::size_t end = call.find('/', begin);
    if (end == std::string_view::npos) end = call.size();
    if (end - begin > longest.size()) longest = call.substr(begin, end - begin);
    begin = end + 1;
  }
  return longest;
}

bool match_key_of(const contact& c, mode_group group, std::string& key, std::uint32_t& minute) {
  if (!c.has_time) return false;
  const hamlog_band* band = hamlog_band_for(c);
  if (band == nullptr) return false;
  if (group == mode_group::none) group = mode_group_of_mode(c.mode);
  // A HAMLOG mode text that names no ADIF mode (a cut "OLI") is still some mode: data.
  if (group == mode_group::none && !trim_blanks(c.hamlog.mode).empty()) group = mode_group::data;
  if (group == mode_group::none) return false;

  key.clear();
  key.append(c.call);
  if (!c.portable.empty()) key.append("/").append(c.portable);
  const std::string_view home = home_call(key).substr(0, calls_width);
  if (home.empty()) return false;
  // home points into key, so its place is taken before erase shifts the bytes: "KH0/JA1ABC/P"
  // gives 4 and 6, leaving "JA1ABC".
  const std::size_t home_at = static_cast<std::size_t>(home.data() - key.data());
  const std::size_t home_length = home.size();
  key.erase(0, home_at);
  key.resize(home_length);
  for (char& ch : key) ch = ascii_upper(ch);
  key += '|';
  key.append(band->band);
  key += '|';
  key += static_cast<char>('0' + static_cast<int>(group));
  minute = minutes_since_1900(c.utc);
  return true;
}

std::size_t confirmation_matcher::add(const contact& confirmation, mode_group group) {
  const std::size_t n = results_.size();
  results_.emplace_back();
  std::uint32_t minute = 0;
  if (match_key_of(confirmation, group, key_, minute)) {
    by_key_[key_].push_back(static_cast<std::uint32_t>(n));
  }
  // Pushed even without a key, to keep minutes_ in step with results_.
  minutes_.push_back(minute);
  return n;
}

void confirmation_matcher::offer(std::uint32_t number, const contact& record, char mark) {
  std::uint32_t minute = 0;
  if (!match_key_of(record, mode_group::none, key_, minute)) return;
  const auto found = by_key_.find(key_);
  if (found == by_key_.end()) return;
  for (const std::uint32_t i : found->second) {
    const std::uint32_t at = minutes_[i];
    // The smaller is taken from the larger, as an unsigned difference below zero would wrap.
    const std::uint32_t distance = at > minute ? at - minute : minute - at;
    if (distance > window_) continue;
    result& r = results_[i];
    ++r.candidates;
    // candidates counts on past the numbers kept.
    if (r.numbers.size() < numbers_kept) r.numbers.push_back(number);
    // Records come in the order of their numbers: an equally near one later keeps the first.
    if (r.record == 0 || distance < r.distance) {
      r.record = number;
      r.record_mark = mark;
      r.distance = distance;
    }
  }
}

}  // namespace logxfer
