// SPDX-License-Identifier: MIT
// Shared by the tests of the ADIF export: its files carry the time they were made, which the
// tests check against the clock and then mask, so that everything else compares byte for byte.
#pragma once

#include <ctime>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace logxfer::testing {

// The time now in UTC as ADIF writes it, "YYYYMMDD HHMMSS".
inline std::string utc_now_text() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d %H%M%S", &utc);
  return text;
}

// An ADI or ADX file with the value of its CREATED_TIMESTAMP replaced by "YYYYMMDD HHMMSS",
// and that value; created stays empty when the file has no such field.
struct unstamped {
  std::string text;
  std::string created;
};

inline unstamped unstamp(const std::string& file) {
  unstamped u{file, {}};
  for (const std::string tag : {"<CREATED_TIMESTAMP:15>", "<CREATED_TIMESTAMP>"}) {
    const std::size_t at = file.find(tag);
    if (at == std::string::npos) continue;
    const std::size_t value = at + tag.size();
    u.created = file.substr(value, 15);
    u.text.replace(value, 15, "YYYYMMDD HHMMSS");
    break;
  }
  return u;
}

// True when the text is a time in the form "YYYYMMDD HHMMSS".
inline bool is_adif_timestamp(const std::string& t) {
  if (t.size() != 15 || t[8] != ' ') return false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (i != 8 && (t[i] < '0' || t[i] > '9')) return false;
  }
  return true;
}

// The records of an ADI file, read by the rules of its tags: after <EOH>, each field a tag
// <NAME:LENGTH> and LENGTH bytes of value, each record ended by <EOR>.
using adif_fields_read = std::map<std::string, std::string>;
inline std::vector<adif_fields_read> adi_records(const std::string& adi) {
  std::vector<adif_fields_read> records;
  std::size_t at = adi.find("<EOH>");
  if (at == std::string::npos) throw std::runtime_error("no <EOH> in the ADI");
  at += 5;
  adif_fields_read record;
  while ((at = adi.find('<', at)) != std::string::npos) {
    const std::size_t end = adi.find('>', at);
    if (end == std::string::npos) throw std::runtime_error("a tag without its end");
    const std::string tag = adi.substr(at + 1, end - at - 1);
    if (tag == "EOR") {
      records.push_back(record);
      record.clear();
      at = end + 1;
      continue;
    }
    const std::size_t colon = tag.find(':');
    if (colon == std::string::npos) throw std::runtime_error("a tag without a length: " + tag);
    const std::size_t length = std::stoul(tag.substr(colon + 1));
    record[tag.substr(0, colon)] = adi.substr(end + 1, length);
    at = end + 1 + length;
  }
  if (!record.empty()) throw std::runtime_error("fields after the last <EOR>");
  return records;
}

}  // namespace logxfer::testing
