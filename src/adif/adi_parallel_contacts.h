// SPDX-License-Identifier: MIT
// The contacts of a long ADI file read on several threads, the same contacts, numbers, notes
// and faults as one reader of the whole file gives.
//
// The run's own thread reads the file in blocks and hands it out in parts, each a block long
// and starting just after the first <EOR> of its block; a reader thread reads a part's records
// and maps them to contacts until a record ends at or past the next part's start. A part is
// taken when its reader saw nothing but records that give contacts, ended exactly where the next
// part starts, and never met the end of the bytes it was given before the end of the file. Where
// one reader of the whole file could have read the bytes otherwise (an <EOR> inside a value, a
// length in characters that looked past the part, a record skipped or cut off, a fault), the
// rest of the file from the last part taken is read by one reader after another, as before: the
// parts only ever win time, never change a byte.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adif/adi_parallel_plan.h"
#include "adif/adif_contact_reader.h"
#include "contact/contact.h"
#include "host/byte_source.h"
#include "host/worker_threads.h"

namespace logxfer {

class adi_parallel_contacts {
 public:
  // Takes over a file from a reader that stopped between two records: ahead is what it had
  // read past that point, in the rest of the file, records_before the records it gave.
  adi_parallel_contacts(byte_source& in, std::string_view ahead, std::string name,
                        std::uint64_t records_before, adif_download download,
                        const std::vector<adif_user_field>* user_fields, skip_listener& skips,
                        const adi_parallel_plan& plan);
  ~adi_parallel_contacts();
  adi_parallel_contacts(const adi_parallel_contacts&) = delete;
  adi_parallel_contacts& operator=(const adi_parallel_contacts&) = delete;

  enum class step { contact, end, read_on_alone };
  // The next contact, where it stands until the next call, with what its mapping noted, and
  // the fields of its record read by characters added up; end at the end of the file;
  // read_on_alone when the rest must be read record after record from rest(), numbered on from
  // records_given().
  step next(const contact*& c, adif_read_notes& notes, std::uint64_t& lengths_in_characters);

  // The contacts of the next part as formatters that make makes put them, where it is called
  // before the first part is read; then every contact comes by next_formatted.
  void format_with(contact_reader::formatter_maker make) { make_formatter_ = std::move(make); }
  step next_formatted(formatted_contacts& f, std::uint64_t& lengths_in_characters);

  // After read_on_alone: the file from the end of the last contact given.
  byte_source& rest() { return *rest_; }
  std::uint64_t records_given() const { return records_given_; }

  struct block;
  struct part;

 private:
  // On a reader thread: the part's records read, mapped and, where it is asked, formatted.
  void read_part(part& p);
  // Reads blocks until the bytes before `to` are in, or the file has ended.
  void read_to(std::uint64_t to);
  // Just after the first <EOR> of the blocks read whose '<' lies at `from` or after it; 0 when
  // there is none.
  std::uint64_t first_record_end_from(std::uint64_t from) const;
  // The byte at that place of the blocks read, -1 past them.
  int byte_at(std::uint64_t at) const;
  // Hands parts to the threads until as many are out as can be read at once.
  void hand_out_parts();
  void finish_current();
  // The next part taken as current_ (step contact), or the end, or the rest to read alone.
  step take_next_part();
  // Tells the run's listener the current part's next record skipped; returns its fields read
  // by characters.
  std::size_t tell_skip();
  // Stops the threads, and makes rest() the file from there on.
  void read_on_alone_from(std::uint64_t at);

  byte_source& in_;
  std::string name_;
  adif_download download_;
  const std::vector<adif_user_field>* user_fields_;
  skip_listener& skips_;
  adi_parallel_plan plan_;
  contact_reader::formatter_maker make_formatter_;

  // The file from the point of take-over, in blocks, the oldest one still wanted first.
  std::deque<std::shared_ptr<const block>> blocks_;
  std::uint64_t read_ = 0;  // bytes of it read so far
  bool file_ended_ = false;

  std::uint64_t next_start_ = 0;               // where the part to hand out next starts
  bool handing_out_ = true;                    // false once a part could be given no start
  std::deque<std::unique_ptr<part>> pending_;  // handed out, in the file's order
  std::vector<std::unique_ptr<part>> spare_;   // taken, kept for their contacts' memory
  std::unique_ptr<part> current_;              // the part whose contacts are given now
  std::size_t given_in_current_ = 0;
  std::size_t skips_told_ = 0;
  std::uint64_t records_before_current_ = 0;
  std::uint64_t taken_to_ = 0;  // the end of the last part taken
  std::uint64_t records_given_;
  bool at_end_ = false;
  std::unique_ptr<byte_source> rest_;

  worker_threads threads_;
};

}  // namespace logxfer
