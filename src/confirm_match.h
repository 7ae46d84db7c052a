// SPDX-License-Identifier: MIT
// Which record a confirmation confirms: the same station (its home call, whatever portable part
// or prefix either side adds), the same band, the same mode group as LoTW groups modes, and a
// start within the window, the nearest record in time when several are, the lower record
// number when two are equally near.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "contact/contact.h"
#include "contact/mode_group.h"

namespace logxfer {

// The station of a call written with its portable part or a prefix ("JA1ABC/1", "JD1/JA1ABC",
// "KH0/JA1ABC/P"): its longest part between slashes, the first of two as long.
std::string_view home_call(std::string_view call);

// What a contact is matched by: home call (in capitals, cut to the CALLS field's width, as the
// database holds it), band and mode group in key, its start in minutes of UTC in minute. group
// is the mode group the confirmation names, none to take it from the contact's mode. False
// when the contact has no time, band or mode to match by.
bool match_key_of(const contact& c, mode_group group, std::string& key, std::uint32_t& minute);

class confirmation_matcher {
 public:
  // The most record numbers a result keeps for the report of several records.
  static constexpr std::size_t numbers_kept = 8;

  struct result {
    std::uint32_t record = 0;            // the nearest record, 0 when none matched
    char record_mark = ' ';              // that record's received mark as it was offered
    std::uint32_t distance = 0;          // minutes between them
    std::uint32_t candidates = 0;        // the records in the window
    std::vector<std::uint32_t> numbers;  // the first of them, by record number
  };

  explicit confirmation_matcher(std::uint32_t window_minutes) : window_(window_minutes) {}

  // A confirmation, numbered from 0 in the order added; one without a key matches nothing.
  std::size_t add(const contact& confirmation, mode_group group);

  // A record of the log, in the order of record numbers, with its received mark (a blank when
  // it has none).
  void offer(std::uint32_t number, const contact& record, char mark);

  std::size_t size() const { return results_.size(); }
  const result& result_of(std::size_t confirmation) const { return results_[confirmation]; }

 private:
  std::uint32_t window_;
  std::vector<result> results_;
  std::vector<std::uint32_t> minutes_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> by_key_;
  std::string key_;  // reused for every record
};

}  // namespace logxfer
