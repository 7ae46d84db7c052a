// SPDX-License-Identifier: MIT
// The area table: the area name for each 6-character area code, loaded once per run from the
// text form (one entry per line) or the dBASE form (one entry per record), checked for code
// order while loading, sorted when out of order, searched by code, and on request written out
// again as a sorted text file.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "area/area_code_index.h"

namespace logxfer {

class progress_sink;  // where the loaders show their progress, console.h

// An entry is a text of at most 34 characters ended by a zero byte: characters 0-5 are the area
// code (the key of the order check, of the sort and of the lookup), 6-33 the area name. A text
// is shorter when its line or record gives fewer characters; it is never padded.
inline constexpr std::size_t area_code_length = 6;
inline constexpr std::size_t area_text_max = 34;
inline constexpr std::size_t area_place_size = 36;

// Places for 8,000 entries, of which at most 7,999 are used: an 8,000th entry ends the run.
inline constexpr std::int16_t area_places = 8000;
inline constexpr std::int16_t area_entries_max = 7999;

// One entry place.
struct area_entry {
  char text[area_place_size];
};

// The storage and the entry pointers. The storage is one allocation of 8,000 places of 36 bytes,
// back to back, place i at 36 * i; entry i points at place i until the table is sorted.
// Entries never move once loaded: ordering rearranges only the entry pointers, so text(i) is
// the i-th entry in table order.
class area_table {
 public:
  area_table() = default;
  area_table(const area_table&) = delete;
  area_table& operator=(const area_table&) = delete;

  // Takes the storage, every place an empty text, and points entry i at place i. False when the
  // memory cannot be had. Storage already held is kept.
  bool obtain_storage();
  bool has_storage() const { return storage_ != nullptr; }

  // Entry i becomes the first length bytes of text, cut after 34 and at a zero byte.
  void set_text(std::int16_t i, const char* text, std::size_t length);
  // Entry i's text, terminated, at most 34 characters. Inline: the lookup reads it for every
  // comparison.
  const char* text(std::int16_t i) const {
    assert(has_storage() && i >= 0 && i < area_places);
    return entries_[i]->text;
  }

  // The number of entries in use, 0 to 7,999, as the last loader left it: entries 0 to
  // count() - 1 make the table that is sorted, searched and written out.
  std::int16_t count() const { return count_; }
  void set_count(std::int16_t n);

  // The pointers of the entries in use, which the sort rearranges. The span is for rearranging
  // them at once: it is not to be kept across a lookup.
  std::span<area_entry*> pointers();

  // The codes of all entries in table order, each as area_code_number gives it, for the
  // lookup: 64,000 bytes it reads in place of the entry pointers and the 288,000 bytes of texts.
  // Made again at the first call after the texts or their order changed.
  const std::uint64_t* code_numbers() const;

  // The text of the entry find_area finds for the code number, or nullptr when it finds none,
  // from the code index: each code of entries 0 to count() - 1 with the place of find_area's
  // entry for it. The index is made again at the first call after the texts, their order or the
  // count changed.
  const char* indexed_text(std::uint64_t code_number) const;
  // The area name (area_name_of) of the entry indexed_text gives for the code number, with its
  // length kept since the entry was set: the text itself is not read, so that a caller can have
  // it brought into the cache before it copies it.
  std::string_view indexed_name(std::uint64_t code_number) const;
  // Asks for the part of the code index that a lookup of the code number reads first to be
  // brought into the cache, without waiting for it.
  void prefetch_index(std::uint64_t code_number) const { code_index().prefetch(code_number); }

 private:
  static_assert(sizeof(area_entry) * area_places == 288000);
  void changed() { code_numbers_stale_ = code_index_stale_ = true; }
  // The index, made again first when it is stale: inline, as the record loop asks for it twice
  // for each record.
  const area_code_index& code_index() const {
    if (code_index_stale_) make_code_index();
    return code_index_;
  }
  void make_code_index() const;

  std::unique_ptr<area_entry[]> storage_;
  // The length of the area name of each place's text, characters 7 on (0 for none).
  std::uint8_t name_lengths_[area_places] = {};
  area_entry* entries_[area_places] = {};
  std::int16_t count_ = 0;
  mutable std::uint64_t code_numbers_[area_places] = {};
  mutable bool code_numbers_stale_ = true;
  mutable area_code_index code_index_;
  mutable bool code_index_stale_ = true;
};

// Loads the area table from table_path, sorts it when it is out of order, and writes the new
// area text file when new_text_path is not empty and the table came from the dBASE form or had
// to be sorted. Returns the entry count n, which the table keeps too, entries 0 to n - 1 in code
// order. The status lines and progress counters go to shown. Every failure ends the run through
// fatal_usage.
std::int16_t load_area_table(area_table& table, const std::string& table_path,
                             const std::string& new_text_path, progress_sink& shown);

// The form is chosen by the third character from the end of the path alone: d or D selects
// the dBASE form, anything else (a path of fewer than three characters too) the text form.
bool names_dbase_form(std::string_view table_path);

// What a loader found: the count of entries loaded, which the table keeps too, and whether
// their codes were in order (no entry's code compares below the one before it).
struct area_load_result {
  std::int16_t count;
  bool ordered;
};

// The two loaders fill the table from entry 0 on, with a progress counter on shown.
area_load_result load_area_text(area_table& table, const std::string& path, progress_sink& shown);
area_load_result load_area_dbase(area_table& table, const std::string& path, progress_sink& shown);

// Compares two area codes as the order check and the lookup do: at most 6 characters, up to
// the end of the shorter text, bytes as unsigned values.
int compare_area_codes(const char* a, const char* b);

// An area code as a number that orders as compare_area_codes orders codes: its first 6 bytes up
// to its first zero byte, the first byte the most significant, zero bytes in place of the rest.
// Equal codes give equal numbers; the code that compares above gives the larger number.
std::uint64_t area_code_number(const char* code);

// Compares the whole texts of two entries, bytes as unsigned values, as strcmp does.
int compare_area_entries(const area_entry* a, const area_entry* b);

// Sorts the entry pointers of the table in use by compare_area_entries.
void sort_area_table(area_table& table);

// Binary search over the table for an entry whose code equals area_key (at most 6 characters,
// terminated), with the steps of the recursive search: the middle entry rounded down, then the
// half below or above it. Returns its entry number, or -1 when there is none. Of several entries
// with that code it returns the first one the search meets. For 7,999 entries that is at most 13
// comparisons.
std::int16_t find_area(const area_table& table, const char* area_key);

// The text of the entry find_area finds for area_key, or nullptr when it finds none, from the
// table's code index: the index holds each code of the table with the text of find_area's entry
// for it, so of several entries with one code this gives the same one.
const char* find_area_text(const area_table& table, const char* area_key);

// The area name of an entry text that find_area_text gave: its characters from the seventh on,
// up to its end; empty for no entry or an entry without a name. The HAMLOG image's QTH field
// and the option runs' QTH are both this text.
inline std::string_view area_name_of(const char* entry_text) {
  if (entry_text == nullptr) return {};
  // An entry text is always terminated within its place: the library's strlen is the quickest.
  const std::size_t n = std::strlen(entry_text);
  if (n <= area_code_length) return {};
  return {entry_text + area_code_length, n - area_code_length};
}

// Writes the table to a new DOS text file, one line per entry, with the "Write:" status line and
// a progress counter on shown. A file that could not be written whole is removed again before
// "File write err" is reported.
void write_area_text(const area_table& table, const std::string& new_text_path,
                     progress_sink& shown);

}  // namespace logxfer
