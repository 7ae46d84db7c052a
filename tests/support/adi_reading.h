// SPDX-License-Identifier: MIT
// An ADI file read as contacts with a plan of reader threads, all of what the reading gives set
// down as text: every member of every contact and its notes, the records told as skipped, the
// fields read by characters and the fault that ended it, so that two readings compare whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "adif/adif_contact_reader.h"
#include "console/console.h"
#include "host/byte_source.h"

namespace logxfer {

// Every member of a contact, and what its mapping noted.
inline std::string contact_text(const contact& c, adif_read_notes notes) {
  std::string t =
      std::to_string(c.number) + "|" + c.call + "|" + c.portable + "|" +
      (c.portable_first ? "F" : "-") + "|" + c.portable_behind + "|" + (c.has_time ? "T" : "-") +
      std::to_string(c.utc.year) + "-" + std::to_string(c.utc.month) + "-" +
      std::to_string(c.utc.day) + " " + std::to_string(c.utc.hour) + ":" +
      std::to_string(c.utc.minute) + c.zone + (c.zone_given ? "G" : "-") + "|" + c.band + "|" +
      c.freq_mhz + "|" + c.mode + "|" + c.submode + "|" + c.rst_sent + "|" + c.rst_rcvd + "|" +
      c.name + "|" + c.qth + "|" + c.remarks + "|" + c.area_code + "|" + c.grid + "|" +
      std::to_string(c.dxcc) + "|" + std::to_string(c.qsl_route) + (c.qsl_sent ? "S" : "-") +
      (c.qsl_rcvd ? "R" : "-") + std::to_string(static_cast<int>(c.qsl_rcvd_by)) + "|" +
      c.hamlog.freq + "|" + c.hamlog.mode + "|" + c.hamlog.remarks + "|" + c.hamlog.potbl + "|" +
      c.hamlog.remarks1 + "|" + c.hamlog.remarks2 + "|" + std::to_string(notes.bits) + "|" +
      (c.adif.from_adif ? "A" : "-") + (c.adif.user_fields != nullptr ? "U" : "-");
  for (std::size_t k = 0; k < c.adif.size(); ++k) {
    t.append("|").append(c.adif.name(k)).append("=").append(c.adif.value(k));
    if (c.adif.type(k) != 0) t.append(":").append(1, c.adif.type(k));
  }
  return t;
}

// The records a reader tells as skipped, a line each.
struct skip_lines final : skip_listener {
  std::vector<std::string> lines;
  void skipped(const input_skip& s) override {
    lines.push_back(std::to_string(s.number) + "," + std::string(s.call) + "," +
                    std::string(s.date) + "," + std::string(s.time) + "," + std::string(s.why));
  }
};

// What a reading gave; the contacts the threads read do not count in the comparison.
struct adi_reading {
  std::vector<std::string> contacts;
  std::vector<std::string> skips;
  std::uint64_t lengths_in_characters = 0;
  std::string fault;
  std::uint64_t read_beside = 0;
  bool operator==(const adi_reading& o) const {
    return contacts == o.contacts && skips == o.skips &&
           lengths_in_characters == o.lengths_in_characters && fault == o.fault;
  }
};

// The file delivered piece bytes at a time; its contacts taken where the reader holds them, as
// the runs take them, or copied out by next().
inline adi_reading read_adi(std::string_view file, const adi_parallel_plan& plan,
                            std::size_t piece = 1 << 16, bool in_place = true) {
  memory_source in(file, piece);
  skip_lines skips;
  adi_reading out;
  adif_contact_reader reader(adif_form::adi, in, "t.adi", skips, plan);
  contact copy;
  try {
    for (;;) {
      const contact* c = in_place ? reader.next_in_place() : (reader.next(copy) ? &copy : nullptr);
      if (c == nullptr) break;
      out.contacts.push_back(contact_text(*c, reader.notes()));
    }
  } catch (const plain_error& e) {
    out.fault = e.text;
  }
  out.skips = skips.lines;
  out.lengths_in_characters = reader.lengths_in_characters();
  out.read_beside = reader.contacts_read_beside();
  return out;
}

}  // namespace logxfer
