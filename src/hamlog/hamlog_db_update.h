// SPDX-License-Identifier: MIT
// Single bytes of counted records changed in place (a record's received mark), under the lock
// the database was opened with, with the promise every run of the database keeps: whatever
// stops the run, a failure, a stop signal or a kill at any moment, the database is found as it
// was or wholly updated.
//
// The way is an undo journal beside the database, "<database>.undo": before the first byte of
// the database changes, the old value of every byte the update will write goes into it, in one
// write, closed by a checksum. Then the bytes are written, the header's date stamp last, and the
// journal is removed: that removal is the moment the update is done. A run that fails puts the
// old bytes back from memory and removes the journal; a run killed leaves the journal, and the
// next run that opens the database, of any kind, writes its old bytes back and removes it
// before it reads a record. A journal that is cut short or fails its checksum was being written
// when its run was killed, before any byte of the database changed, and is only removed.
//
//   OFFSET  SIZE  THE UNDO JOURNAL (numbers little-endian)
//        0     8  "LXUNDO01"
//        8     4  n, the number of bytes it puts back
//       12    9n  each byte: its file offset (8 bytes: low word, high word), its old value
//   12+9n      4  the FNV-1a hash of everything before it
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hamlog/hamlog_db.h"

namespace logxfer {

// Where the undo journal of the database at db_path lies.
std::string hamlog_undo_path(const std::string& db_path);

// What a killed update left, put back: file is the database, open for update and under the
// lock this run holds on it. Nothing when there is no journal. A database this run has just
// made is not the one a journal left at its path belongs to: the journal is only removed.
void mend_interrupted_update(file_handle& file, const std::string& db_path, bool made_now = false);

// The same for a run that has not opened the database yet: when a journal is there, the
// database is opened for update, locked (waiting as an append waits), mended and closed again.
void mend_interrupted_update(const std::string& db_path);

// The bytes an update changes, gathered, then written all at once by commit.
class hamlog_db_update {
 public:
  // db is open for update, under its lock, and stays open while this lives.
  explicit hamlog_db_update(hamlog_db& db);
  // Without a complete commit, the bytes already written are put back and the journal removed.
  ~hamlog_db_update();
  hamlog_db_update(const hamlog_db_update&) = delete;
  hamlog_db_update& operator=(const hamlog_db_update&) = delete;

  // Byte at of counted record number (from 1), which holds was, is to hold value.
  void set(std::uint32_t number, std::size_t at, char was, char value);
  std::size_t size() const { return changes_.size(); }

  // Writes the journal, the bytes and today's date stamp, then removes the journal. Nothing is
  // written when nothing was set. A failure ends the run through fatal_usage, with the
  // database put back.
  void commit();

 private:
  struct change {
    std::uint64_t offset;
    unsigned char was;
    unsigned char value;
  };
  void put_back();

  hamlog_db& db_;
  std::string undo_path_;
  std::vector<change> changes_;
  bool journal_made_ = false;  // the journal may be there
  bool writing_ = false;       // a byte of the database may have changed
  bool done_ = false;
};

}  // namespace logxfer
