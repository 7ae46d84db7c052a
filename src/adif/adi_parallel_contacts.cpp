// SPDX-License-Identifier: MIT
#include "adif/adi_parallel_contacts.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "adif/adi_reader.h"
#include "base/ascii.h"
#include "console/console.h"
#include "host/cp932_encoder.h"
#include "host/host_process.h"

namespace logxfer {

namespace {

constexpr std::uint64_t to_the_end = std::numeric_limits<std::uint64_t>::max();

// How far past its last record a part's reader may look: a refill of its buffer, or the
// look-ahead of a value whose length may count characters, each at most the reader's buffer,
// and the bytes of an <EOR> that a block boundary splits.
constexpr std::uint64_t reader_reach = (64 << 10) + 64;

}  // namespace

adi_parallel_plan adi_parallel_plan_here() {
  adi_parallel_plan plan;
  plan.threads = worker_threads_here();
  return plan;
}

// A run of the file's bytes from the point of take-over on.
struct adi_parallel_contacts::block {
  std::uint64_t at = 0;
  // Read into as it comes: no byte of it is set before the read.
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::uint64_t end() const { return at + size; }
};

// A part handed to a reader thread, and what it read there.
struct adi_parallel_contacts::part {
  std::uint64_t start = 0;
  std::uint64_t limit = to_the_end;                  // it reads until a record ends at or past this
  std::vector<std::shared_ptr<const block>> blocks;  // from the one that holds start on
  bool blocks_end_file = false;                      // the last of them ends the file

  std::vector<contact> contacts;  // the first count of them are its contacts
  std::vector<adif_read_notes> notes;
  std::vector<std::size_t> lengths_in_characters;
  // Where the contacts are formatted: their bytes and counts instead, each contact made in the
  // first of contacts in turn, and the fields read by characters of all its records.
  std::unique_ptr<contact_formatter> formatter;
  std::string formatted;
  std::uint64_t all_lengths_in_characters = 0;
  // The records that gave no contact, as the run's listener is to be told them: the skip with
  // its texts kept here.
  struct skipped_record {
    input_skip skip;
    std::string call, date, time;
    std::size_t lengths_in_characters;
  };
  std::vector<skipped_record> skipped;
  // Its records, contacts and skipped ones; their numbers (the contacts') count from 1 at its
  // start, the last contact's number.
  std::uint64_t records = 0;
  std::uint64_t last_number = 0;
  std::size_t count = 0;
  std::uint64_t end = 0;  // where its last record ends
  bool sound = false;     // read as one reader of the whole file reads it
  bool done = false;
};

namespace {

using block_list = std::vector<std::shared_ptr<const adi_parallel_contacts::block>>;

// Blocks read from a point in them on, then another source or nothing. Without a source after
// them and short of the file's end, the blocks running out is noted: a reader that met it may
// have read otherwise than with the file's next bytes.
class blocks_source final : public byte_source {
 public:
  blocks_source(block_list blocks, std::uint64_t from, byte_source* then, bool blocks_end_file)
      : blocks_(std::move(blocks)), at_(from), then_(then), blocks_end_file_(blocks_end_file) {}

  long read(char* out, std::size_t n) override {
    for (; next_ < blocks_.size(); ++next_) {
      const auto& b = *blocks_[next_];
      if (at_ >= b.end()) continue;
      const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, b.end() - at_));
      std::memcpy(out, b.data.get() + (at_ - b.at), count);
      at_ += count;
      delivered_ += count;
      return static_cast<long>(count);
    }
    if (then_ != nullptr) {
      const long got = then_->read(out, n);
      if (got > 0) delivered_ += static_cast<std::uint64_t>(got);
      return got;
    }
    if (!blocks_end_file_) ran_dry_ = true;
    return 0;
  }
  std::uint64_t bytes_read() const override { return delivered_; }
  std::uint64_t bytes_total() const override { return then_ != nullptr ? then_->bytes_total() : 0; }
  bool ran_dry() const { return ran_dry_; }

 private:
  block_list blocks_;
  std::size_t next_ = 0;
  std::uint64_t at_;
  std::uint64_t delivered_ = 0;
  byte_source* then_;
  bool blocks_end_file_;
  bool ran_dry_ = false;
};

}  // namespace

adi_parallel_contacts::adi_parallel_contacts(byte_source& in, std::string_view ahead,
                                             std::string name, std::uint64_t records_before,
                                             adif_download download,
                                             const std::vector<adif_user_field>* user_fields,
                                             skip_listener& skips, const adi_parallel_plan& plan)
    : in_(in),
      name_(std::move(name)),
      download_(download),
      user_fields_(user_fields),
      skips_(skips),
      plan_(plan),
      records_given_(records_before),
      threads_(plan.threads) {
  plan_.part_bytes = std::max<std::size_t>(plan_.part_bytes, 1);
  if (!ahead.empty()) {
    auto first = std::make_shared<block>();
    first->data = std::unique_ptr<char[]>(new char[ahead.size()]);
    std::memcpy(first->data.get(), ahead.data(), ahead.size());
    first->size = ahead.size();
    read_ = first->size;
    blocks_.push_back(std::move(first));
  }
}

adi_parallel_contacts::~adi_parallel_contacts() { threads_.stop(); }

void adi_parallel_contacts::read_part(part& p) {
  // Each thread's own, kept for the parts it reads after.
  thread_local cp932_encoder encoder;
  thread_local adif_record record;
  p.count = 0;
  p.records = 0;
  p.last_number = 0;
  p.skipped.clear();
  p.sound = false;
  p.end = p.start;
  p.formatted.clear();
  p.all_lengths_in_characters = 0;
  blocks_source in(p.blocks, p.start, nullptr, p.blocks_end_file);
  try {
    adi_reader reader(in, name_, 0);
    while (reader.next(record)) {
      // A record the blocks cut off may end otherwise in the file.
      if (in.ran_dry()) return;
      const std::size_t slot = p.formatter ? 0 : p.count;
      if (slot == p.contacts.size()) {
        p.contacts.emplace_back();
        p.notes.emplace_back();
        p.lengths_in_characters.emplace_back();
      }
      contact& c = p.contacts[slot];
      adif_read_note why{};
      ++p.records;
      p.all_lengths_in_characters += record.lengths_in_characters;
      if (contact_of_adif(record, c, encoder, p.notes[slot], why, download_)) {
        c.number = record.number;
        if (user_fields_ != nullptr) c.adif.user_fields = user_fields_;
        p.lengths_in_characters[slot] = record.lengths_in_characters;
        p.last_number = record.number;
        ++p.count;
        // A part's place among the records is known only when it is taken: a formatter's
        // bytes never tell a contact's number.
        if (p.formatter) p.formatter->format(c, p.formatted);
      } else {
        const input_skip skip = adif_record_skip(record, why);
        p.skipped.push_back({skip, std::string(skip.call), std::string(skip.date),
                             std::string(skip.time), record.lengths_in_characters});
      }
      p.end = p.start + reader.bytes_taken();
      if (p.end >= p.limit) {
        p.sound = !in.ran_dry();
        return;
      }
    }
    p.end = p.start + reader.bytes_taken();
    p.sound = p.limit == to_the_end && p.blocks_end_file && !in.ran_dry();
  } catch (...) {
    // Whatever fault the part met, the one reader meets again and reports in the run's words.
    p.sound = false;
  }
}

void adi_parallel_contacts::read_to(std::uint64_t to) {
  while (!file_ended_ && read_ < to) {
    auto b = std::make_shared<block>();
    b->at = read_;
    b->data = std::unique_ptr<char[]>(new char[plan_.part_bytes]);
    std::size_t filled = 0;
    while (filled < plan_.part_bytes) {
      const long got = in_.read(b->data.get() + filled, plan_.part_bytes - filled);
      if (got < 0) fatal_usage(message::cant_read, name_);
      if (got == 0) {
        file_ended_ = true;
        break;
      }
      filled += static_cast<std::size_t>(got);
    }
    b->size = filled;
    read_ += filled;
    if (filled > 0) blocks_.push_back(std::move(b));
  }
}

int adi_parallel_contacts::byte_at(std::uint64_t at) const {
  for (auto b = blocks_.rbegin(); b != blocks_.rend(); ++b) {
    if (at >= (*b)->at) {
      return at < (*b)->end() ? static_cast<unsigned char>((*b)->data[at - (*b)->at]) : -1;
    }
  }
  return -1;
}

std::uint64_t adi_parallel_contacts::first_record_end_from(std::uint64_t from) const {
  const char marker[] = "EOR>";
  for (const auto& b : blocks_) {
    if (b->end() <= from) continue;
    const char* const base = b->data.get();
    for (std::uint64_t at = std::max(from, b->at); at < b->end(); ++at) {
      const void* lt =
          std::memchr(base + (at - b->at), '<', static_cast<std::size_t>(b->end() - at));
      if (lt == nullptr) break;
      at = b->at + static_cast<std::uint64_t>(static_cast<const char*>(lt) - base);
      bool found = true;
      for (std::uint64_t k = 0; k < 4 && found; ++k) {
        const int c = byte_at(at + 1 + k);
        found = c >= 0 && ascii_upper(static_cast<char>(c)) == marker[k];
      }
      if (found) return at + 5;
    }
  }
  return 0;
}

void adi_parallel_contacts::hand_out_parts() {
  const std::size_t depth = threads_.size() + 1;
  const std::uint64_t length = plan_.part_bytes;
  while (handing_out_ && pending_.size() < depth) {
    // A part is a part's length and the rest of the record there; the next one starts after
    // the first <EOR> from that length on, the place its reader must read to.
    const std::uint64_t nominal_end = next_start_ + length;
    read_to(nominal_end + length + reader_reach);
    std::unique_ptr<part> p;
    if (spare_.empty()) {
      p = std::make_unique<part>();
      if (make_formatter_) p->formatter = make_formatter_();
    } else {
      p = std::move(spare_.back());
      spare_.pop_back();
    }
    p->start = next_start_;
    p->limit = to_the_end;
    if (!file_ended_ || read_ > nominal_end) {
      const std::uint64_t next = first_record_end_from(nominal_end);
      if (next != 0) {
        p->limit = next;
      } else {
        // No <EOR> in the bytes read to start the next part at (a record longer than they):
        // this part is the last handed out.
        handing_out_ = false;
      }
    } else {
      handing_out_ = false;
    }
    p->blocks.clear();
    for (const auto& b : blocks_) {
      if (b->end() > p->start) p->blocks.push_back(b);
    }
    p->blocks_end_file = file_ended_;
    part* const given = p.get();
    threads_.hand([this, given] { read_part(*given); }, given->done);
    pending_.push_back(std::move(p));
    next_start_ = pending_.back()->limit;
  }
}

void adi_parallel_contacts::read_on_alone_from(std::uint64_t at) {
  threads_.stop();
  pending_.clear();
  block_list rest;
  for (const auto& b : blocks_) {
    if (b->end() > at) rest.push_back(b);
  }
  blocks_.clear();
  rest_ = std::make_unique<blocks_source>(std::move(rest), at, &in_, false);
}

void adi_parallel_contacts::finish_current() {
  taken_to_ = current_->end;
  current_->blocks.clear();
  spare_.push_back(std::move(current_));
  while (!blocks_.empty() && blocks_.front()->end() <= taken_to_) blocks_.pop_front();
}

adi_parallel_contacts::step adi_parallel_contacts::take_next_part() {
  if (current_ != nullptr) finish_current();
  if (at_end_) return step::end;
  if (threads_.size() > 0) hand_out_parts();
  if (pending_.empty()) {
    read_on_alone_from(taken_to_);
    return step::read_on_alone;
  }
  threads_.wait(pending_.front()->done);
  check_stop();
  std::unique_ptr<part> p = std::move(pending_.front());
  pending_.pop_front();
  if (!p->sound || p->start != taken_to_) {
    read_on_alone_from(taken_to_);
    return step::read_on_alone;
  }
  at_end_ = p->limit == to_the_end;
  current_ = std::move(p);
  given_in_current_ = 0;
  skips_told_ = 0;
  records_before_current_ = records_given_;
  records_given_ += current_->records;
  return step::contact;
}

std::size_t adi_parallel_contacts::tell_skip() {
  const part::skipped_record& r = current_->skipped[skips_told_++];
  input_skip skip = r.skip;
  skip.number += records_before_current_;
  skip.call = r.call;
  skip.date = r.date;
  skip.time = r.time;
  skips_.skipped(skip);
  return r.lengths_in_characters;
}

adi_parallel_contacts::step adi_parallel_contacts::next(const contact*& c, adif_read_notes& notes,
                                                        std::uint64_t& lengths_in_characters) {
  for (;;) {
    if (current_ != nullptr) {
      // The records skipped before the next contact are told first, as one reader tells them.
      const std::vector<part::skipped_record>& skipped = current_->skipped;
      while (skips_told_ < skipped.size() &&
             (given_in_current_ == current_->count ||
              skipped[skips_told_].skip.number < current_->contacts[given_in_current_].number)) {
        lengths_in_characters += tell_skip();
      }
      if (given_in_current_ < current_->count) break;
    }
    const step s = take_next_part();
    if (s != step::contact) return s;
  }
  const std::size_t k = given_in_current_++;
  contact& given = current_->contacts[k];
  given.number += records_before_current_;
  c = &given;
  notes = current_->notes[k];
  lengths_in_characters += current_->lengths_in_characters[k];
  return step::contact;
}

adi_parallel_contacts::step adi_parallel_contacts::next_formatted(
    formatted_contacts& f, std::uint64_t& lengths_in_characters) {
  for (;;) {
    const step s = take_next_part();
    if (s != step::contact) return s;
    // Those who count the records skipped are told them before the part's contacts are written.
    while (skips_told_ < current_->skipped.size()) tell_skip();
    given_in_current_ = current_->count;
    lengths_in_characters += current_->all_lengths_in_characters;
    if (current_->count == 0) continue;
    f = {current_->formatted, current_->count, records_before_current_ + current_->last_number,
         current_->formatter.get()};
    return step::contact;
  }
}

}  // namespace logxfer
