// SPDX-License-Identifier: MIT
// The contact: the one in-memory form of a QSO that the option runs pass from a reader (station
// log, HAMLOG database, HAMLOG CSV, ADI, ADX) to a writer (ADI, ADX, HAMLOG CSV, the database
// append). No reader knows a writer; a new form is one reader or one writer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace logxfer {

class file_handle;  // host/dos_io.h

// A moment to the minute, in UTC.
struct contact_time {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
};

// The HAMLOG field texts that ADIF has no place for, exactly as the HAMLOG side held them
// (blank-padded to their widths where they came from a HAMLOG record), so that a HAMLOG record
// survives a trip through ADIF unchanged. Empty when the source had no HAMLOG form.
struct hamlog_texts {
  std::string freq;     // the FREQ field ("7   ", "430 "), or a CSV's frequency column whole
  std::string mode;     // the MODE field ("CW ", "SSB"), or a CSV's mode column whole
  std::string remarks;  // the RMKS field with its layout (head, blanks, tail)
  // A station log's characters 8-10 of its call-sign field, which the runs without options put
  // in POTBL also when the call is longer than CALLS and has no portable part.
  std::string potbl;

  // The two remarks columns of a HAMLOG CSV line, each as it stood, where the source had them
  // apart; the contact's remarks are the two together. Empty when the source had one text.
  std::string remarks1;
  std::string remarks2;
};

// A field its ADIF file's header declares for the user (USERDEF1, USERDEF2, ...), which the
// records then give by its own name.
struct adif_user_field {
  std::string name;    // as the header wrote it ("SweaterSize")
  char type = 0;       // its data type indicator ('E', 'N', 'S', ...), 0 when none was given
  std::string limits;  // its enumeration "{S,M,L}" or range "{5:20}", empty when none
};

// The record of an ADIF source, every field as it came, so that an ADIF writer gives it again
// whole (the fields the members below do not map, APP_ and USERDEF ones included, NAME beside
// NAME_INTL, every character of the texts). Values are UTF-8 where the source wrote UTF-8, which
// the members' code page 932 texts cannot all hold. Empty when the source was no ADIF.
struct adif_source {
  // Where a field's name and value stand in bytes.
  struct field {
    std::size_t name_at, name_length;
    std::size_t value_at, value_length;
    char type;  // the type indicator, 0 when none was given
  };
  bool from_adif = false;
  // The names (in capitals; APP_PROGRAM_FIELD for an application's field) and values of the
  // record's fields, and where each stands; both keep their memory for the next record, so that
  // a record is taken in two copies.
  std::string bytes;
  std::vector<field> fields;
  // The user fields its file declares, the same list for every record of the file and owned by
  // its reader; nullptr when the header declares none.
  const std::vector<adif_user_field>* user_fields = nullptr;

  void clear() {
    from_adif = false;
    bytes.clear();
    fields.clear();
    user_fields = nullptr;
  }
  std::size_t size() const { return fields.size(); }
  std::string_view name(std::size_t k) const {
    return std::string_view(bytes).substr(fields[k].name_at, fields[k].name_length);
  }
  std::string_view value(std::size_t k) const {
    return std::string_view(bytes).substr(fields[k].value_at, fields[k].value_length);
  }
  char type(std::size_t k) const { return fields[k].type; }
  void add(std::string_view name, std::string_view value, char type) {
    fields.push_back({bytes.size(), name.size(), bytes.size() + name.size(), value.size(), type});
    bytes.append(name).append(value);
  }
  // The first field of that name, nullptr when there is none.
  const field* find(std::string_view name) const {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      if (this->name(k) == name) return &fields[k];
    }
    return nullptr;
  }
};

// How a confirmation came: a card, an eQSL or a LoTW confirmation.
enum class contact_confirmation : std::uint8_t { card, eqsl, lotw };

struct contact {
  // Its place in the input, counted from 1: the record, line or ADIF record number.
  std::uint64_t number = 0;

  std::string call;      // the call sign without its portable part, in capitals
  std::string portable;  // the portable designation ("3" of JA1ABC/3), empty when none
  // The portable part is a prefix written before the call ("VK9" of VK9/VK3TKB): HAMLOG keeps
  // the home call in CALLS and the prefix in POTBL.
  bool portable_first = false;
  // Behind the call of a prefix, a portable part too ("P" of DL/JA1ABC/P); empty when none.
  // HAMLOG's POTBL holds one part: the prefix, which tells where the station worked from.
  std::string portable_behind;

  bool has_time = false;  // false when the source held no valid date and time
  contact_time utc;       // the start of the contact, in UTC
  char zone = 'U';        // the zone the source gave its time in: 'J' (JST, UTC+9) or 'U'
  // False when the source said nothing of its zone (ADIF without this program's zone field):
  // the HAMLOG writers' "auto" zone then follows the station's country, not zone.
  bool zone_given = true;

  std::string band;      // the ADIF band ("40m"), empty when unknown
  std::string freq_mhz;  // the frequency in MHz as the source gave it ("7.074"), when it had one
  std::string mode;      // the ADIF mode ("CW", "SSB", "MFSK")
  std::string submode;   // the ADIF submode ("FT4"), empty when none

  std::string rst_sent;  // the report given (HAMLOG's HIS)
  std::string rst_rcvd;  // the report received (HAMLOG's MY)

  // Free texts as Shift-JIS bytes (code page 932), HAMLOG's encoding; UTF-8 is made where a
  // writer needs it.
  std::string name;
  std::string qth;
  std::string remarks;

  std::string area_code;  // the HAMLOG area code (JCC, JCG, ku), as the record held it
  std::string grid;       // the Maidenhead grid locator
  int dxcc = 0;           // the DXCC entity number when the source or the call gives one, else 0

  char qsl_route = 0;  // HAMLOG's QSL mark as it stands ('J' the bureau, ...), 0 when none
  bool qsl_sent = false;
  bool qsl_rcvd = false;
  contact_confirmation qsl_rcvd_by = contact_confirmation::card;  // what qsl_rcvd received

  hamlog_texts hamlog;

  adif_source adif;  // the ADIF record it came from, for the ADIF writers
};

// What kind of fault made a reader pass over a record or line of its input, which the summaries
// count by: no call, no date or time, a date or time that does not exist, the input ending
// inside it, a line of a text file not in the form's shape, a record marked deleted.
enum class skip_kind : std::uint8_t {
  no_call,
  no_date_time,
  bad_date_time,
  cut_off,
  line_shape,
  deleted
};

// A record or line of the input that gave no contact.
struct input_skip {
  std::uint64_t number = 0;  // its place in the input, counted from 1; 0 where not told
  std::string_view call;     // the call, date and time it held, blanks around them dropped
  std::string_view date;
  std::string_view time;
  skip_kind kind = skip_kind::no_call;
  std::string_view why;   // the reason in the words of the input's form ("no CALL", "no CALLS")
  std::string_view seen;  // the text that could not be taken (a date, a time), empty for none
  bool line = false;      // a line of a text file (HAMLOG CSV) rather than a record
};

// The words before a skip's reason in a line of a run's report: "skipped: no CALL".
inline constexpr std::string_view skipped_prefix = "skipped: ";

// A writer's form of contacts made apart from the writer, on a reader's thread: the bytes its
// add() would write for each, and the counts of its summary, which the writer takes in.
class contact_formatter {
 public:
  virtual ~contact_formatter() = default;
  virtual void format(const contact& c, std::string& out) = 0;
};

// Contacts a reader's threads put in the writer's form: their bytes, how many they were, the
// number of the last, and the formatter that holds their counts.
struct formatted_contacts {
  std::string_view bytes;
  std::uint64_t contacts = 0;
  std::uint64_t last_number = 0;
  contact_formatter* counts = nullptr;
};

// Where every reader tells what it passed over, each record or line as it is passed.
class skip_listener {
 public:
  virtual void skipped(const input_skip& skip) = 0;

 protected:
  ~skip_listener() = default;
};

// A reader turns its input into contacts, one at a time, in input order.
class contact_reader {
 public:
  virtual ~contact_reader() = default;
  // The next contact into c (every member set afresh); false at the end of the input. A
  // failure goes the one error road.
  virtual bool next(contact& c) = 0;
  // The next contact where the reader holds it, until the next call; nullptr at the end of the
  // input. A reader whose contacts stand ready in memory of its own gives them with no copy;
  // the others through next().
  virtual const contact* next_in_place() { return next(in_place_) ? &in_place_ : nullptr; }
  // A reader that reads on threads of its own puts the contacts they read in a writer's form
  // there, by formatters that make makes; the others give every contact by next_in_place().
  using formatter_maker = std::function<std::unique_ptr<contact_formatter>()>;
  virtual void format_beside(formatter_maker make) { static_cast<void>(make); }
  // The next contacts as its threads formatted them, into f; false when the next contact, if
  // any, comes from next_in_place(). The first contact of a file always comes from there.
  virtual bool next_formatted(formatted_contacts& f) {
    static_cast<void>(f);
    return false;
  }
  // How far the input has been read, for a progress line: bytes read and the input's size
  // (0 when unknown, as for standard input).
  virtual std::uint64_t bytes_read() const = 0;
  virtual std::uint64_t bytes_total() const = 0;
  // The file the contacts come from, for the run's checks of which file is which; nullptr when
  // there is none to compare (standard input).
  virtual file_handle* file() = 0;
  // What the reading changed in the contact next gave last, one bit per change numbered below
  // change_count(); change_text gives each one's words for the report and the summary.
  virtual std::uint32_t changes() const { return 0; }
  virtual unsigned change_count() const { return 0; }
  virtual const char* change_text(unsigned change) const {
    static_cast<void>(change);
    return "";
  }
  // A line that follows the run's summary about the input as a whole (input: its name), empty
  // for none.
  virtual std::string input_note(const std::string& input) const {
    static_cast<void>(input);
    return {};
  }

 private:
  contact in_place_;
};

// A writer takes contacts in order and makes its form of them.
class contact_writer {
 public:
  virtual ~contact_writer() = default;
  virtual void begin() = 0;
  virtual void add(const contact& c) = 0;
  virtual void end() = 0;
  // The run's summary line, without the program's name: what was written, what left out.
  virtual std::string summary() const = 0;

  // A formatter of the writer's form for a reader's thread; nullptr where the bytes of a contact
  // depend on more than the contact (the duplicates of a database append).
  virtual std::unique_ptr<contact_formatter> formatter() const { return nullptr; }
  // Contacts its formatters made, in the order of the input, after those add() took: their
  // bytes written and their counts taken from the formatter into the writer's own.
  virtual void add_formatted(const formatted_contacts& f) { static_cast<void>(f); }
};

}  // namespace logxfer
