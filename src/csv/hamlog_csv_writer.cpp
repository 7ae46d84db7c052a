// SPDX-License-Identifier: MIT
#include "csv/hamlog_csv_writer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/answer_cache.h"
#include "base/ascii.h"
#include "base/blank_text.h"
#include "base/decimal_text.h"
#include "base/roomy_text.h"
#include "contact/call_sign.h"
#include "contact/japan.h"
#include "csv/hamlog_csv.h"
#include "hamlog/hamlog_bands.h"
#include "hamlog/hamlog_qsl.h"

namespace logxfer {

namespace {

// The frequency column: the frequency the source gave; else HAMLOG's FREQ text while it is a
// number of MHz ("3.8"; the station log's "14." as 14); else the band's number of MHz; else a
// FREQ text HAMLOG held for no band this program knows.
//
// A frequency whose text is also a band's own text ("5" of 60 m, "10" of 30 m) while it lies
// outside that band keeps one decimal ("5.0"), so that it is read back as the frequency it is.
constexpr std::size_t freq_column_max = mhz_text_max + 2;
std::string_view make_freq_column(const contact& c, char (&buffer)[freq_column_max]) {
  std::uint64_t hz = 0;
  if (!c.freq_mhz.empty() && parse_mhz(c.freq_mhz, hz)) {
    std::size_t n = format_mhz(hz, buffer);
    bool exact = false;
    const hamlog_band* named = hamlog_band_of_text({buffer, n}, exact);
    if (!exact && named != nullptr && (hz < named->low_hz || hz > named->high_hz)) {
      buffer[n++] = '.';
      buffer[n++] = '0';
    }
    return {buffer, n};
  }
  const hamlog_band* band = hamlog_band_for(c);
  const std::string_view text = trim_blanks(hamlog_freq_for(c));
  if (parse_mhz(text, hz)) {
    // HAMLOG's number, while it still names the band when it is read back ("0.50" of 560 m
    // would be 500 kHz, below the band).
    const std::string_view number(buffer, format_mhz(hz, buffer));
    bool exact = false;
    if (band == nullptr || hamlog_band_of_text(number, exact) == band) return number;
  }
  if (band != nullptr) return band->mhz_text;
  return text;
}

// A field is quoted where it holds a comma, a quote or a line break, and where it begins with the
// end-of-file mark: at the start of a line the reader takes an unquoted Ctrl-Z for the end of a
// DOS file, so a call beginning with one would end the file it is written to.
// The bytes that need quotes anywhere in a field are csv_quoted_bytes, a table: a field's bytes
// are tested as they are copied, one look each.
// A column's text in bytes of its own, as answer_cache keeps it for the contact texts that
// make it. Only texts that fit a slot are kept, and the columns kept are made of them or of the
// tables' texts, so none is longer than Max.
template <std::size_t Max>
struct column_text {
  char bytes[Max];
  std::size_t length = 0;

  column_text() = default;
  explicit column_text(std::string_view text) : length(std::min(text.size(), Max)) {
    if (length > 0) std::memcpy(bytes, text.data(), length);
  }
  std::string_view view() const { return {bytes, length}; }
};

// The frequency column is made of the contact's frequency, band and FREQ text alone, and
// repeats from contact to contact: it is made once for each of them and kept in room.
using freq_text = column_text<freq_column_max>;
static_assert(freq_column_max >= answer_cache<freq_text, 3>::text_max);
std::string_view freq_column(const contact& c, freq_text& room) {
  static answer_cache<freq_text, 3> cache;
  const std::array<std::string_view, 3> texts{c.freq_mhz, c.band, c.hamlog.freq};
  if (!cache.takes(texts)) return make_freq_column(c, room.bytes);
  room = cache.get(texts, [&c] {
    char buffer[freq_column_max];
    return freq_text(make_freq_column(c, buffer));
  });
  return room.view();
}

// The mode column, made of the contact's mode, submode and MODE text alone, the same way.
using mode_column_text = column_text<answer_cache<int>::text_max>;
std::string_view mode_column(const contact& c, mode_column_text& room) {
  static answer_cache<mode_column_text, 3> cache;
  const std::array<std::string_view, 3> texts{c.mode, c.submode, c.hamlog.mode};
  if (!cache.takes(texts)) return hamlog_mode_for(c).text;
  room = cache.get(texts, [&c] { return mode_column_text(hamlog_mode_for(c).text); });
  return room.view();
}

bool needs_quotes_at_start(std::string_view text) {
  return !text.empty() && text.front() == '\x1a';
}
bool needs_quotes(std::string_view text) {
  if (needs_quotes_at_start(text)) return true;
  for (char c : text) {
    if (csv_quoted_bytes[static_cast<unsigned char>(c)]) return true;
  }
  return false;
}

// The route of the QSL column, one visible character other than a comma or a quote; a blank
// for none.
char csv_route(char route) {
  return is_visible_ascii(static_cast<unsigned char>(route)) && route != ',' && route != '"' ? route
                                                                                             : ' ';
}

}  // namespace

namespace {

// A line of the file, in a buffer given room for the line's longest form.
class line_builder : public roomy_text {
 public:
  using roomy_text::roomy_text;
  void two_digits(int value) {
    put_digits(at_, static_cast<std::uint32_t>(value), 2);
    at_ += 2;
  }
  // A field, quoted with its quotes doubled where it holds a comma, a quote or a line break; a
  // CR LF inside it as the LF alone, which the stream writes as CR LF again.
  void field(std::string_view text) {
    // Copied as it stands while its bytes are looked at; the rare field that needs quotes is
    // written again over the copy.
    char* const start = at_;
    bool quotes = needs_quotes_at_start(text);
    for (char c : text) {
      *at_++ = c;
      quotes |= csv_quoted_bytes[static_cast<unsigned char>(c)];
    }
    if (!quotes) return;
    at_ = start;
    put('"');
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '"') {
        put('"');
        put('"');
      } else if (c != '\r' || i + 1 == text.size() || text[i + 1] != '\n') {
        put(c);
      }
    }
    put('"');
  }
};

// The dates, times, marks, flag and commas of a line, and the frequency and mode texts.
constexpr std::size_t line_fixed_room = 128 + 2 * freq_column_max;

}  // namespace

std::string_view hamlog_csv_line(const contact& c, hamlog_zone zone, std::string& buffer,
                                 csv_tally& tally) {
  ++tally.contacts;
  freq_text freq;
  const std::string_view f = freq_column(c, freq);
  mode_column_text mode_room;
  const std::string_view mode = mode_column(c, mode_room);
  const hamlog_remarks_parts remarks = hamlog_remarks_of(c);
  // Every text at most doubled by quoting, and two quotes around it.
  const std::size_t texts = c.call.size() + c.portable.size() + c.rst_sent.size() +
                            c.rst_rcvd.size() + mode.size() + c.area_code.size() + c.grid.size() +
                            c.name.size() + c.qth.size() + remarks.first.size() +
                            remarks.second.size();
  line_builder l(buffer, line_fixed_room + 2 * texts + 2 * 16);

  if (needs_quotes(c.call) || needs_quotes(c.portable) || c.portable_first) {
    std::string call;  // an odd source's call: not met in HAMLOG's own files
    append_call_with_portable(call, c);
    l.field(call);
  } else {
    l.put(c.call);
    if (!c.portable.empty()) {
      l.put('/');
      l.put(c.portable);
    }
  }
  l.put(',');

  if (c.has_time) {
    const hamlog_time t = hamlog_time_of(c, zone);
    l.two_digits(t.local.year % 100);
    l.put('/');
    l.two_digits(t.local.month);
    l.put('/');
    l.two_digits(t.local.day);
    l.put(',');
    l.two_digits(t.local.hour);
    l.put(':');
    l.two_digits(t.local.minute);
    l.put(t.zone);
  } else {
    ++tally.no_date_time;
    l.put(',');
  }
  l.put(',');

  l.field(c.rst_sent);
  l.put(',');
  l.field(c.rst_rcvd);
  l.put(',');
  if (f.empty()) ++tally.no_band;
  l.field(f);
  l.put(',');
  if (mode.empty()) ++tally.no_mode;
  l.field(mode);
  l.put(',');
  l.field(c.area_code);
  l.put(',');
  l.field(c.grid);
  l.put(',');

  l.put(csv_route(c.qsl_route));
  l.put(c.qsl_sent ? csv_mark : ' ');
  static_assert(csv_mark == hamlog_received_card);
  l.put(hamlog_received_mark(c));  // a card's mark, or an eQSL's or LoTW's
  l.put(',');

  l.field(c.name);
  l.put(',');
  l.field(c.qth);
  l.put(',');
  l.field(remarks.first);
  l.put(',');
  l.field(remarks.second);
  l.put(',');
  l.put(in_japan(c) ? csv_in_japan : csv_abroad);
  l.put(',');  // the empty sixteenth column
  l.put('\n');
  return l.text();
}

void hamlog_csv_writer::add(const contact& c) {
  out_.write(hamlog_csv_line(c, zone_, line_, tally_));
}

std::string hamlog_csv_writer::summary() const {
  std::string out = std::to_string(tally_.contacts);
  out += tally_.contacts == 1 ? " contact written" : " contacts written";
  out += "; columns left empty:";
  bool first = true;
  const auto cause = [&out, &first](std::uint64_t count, const char* name) {
    if (count == 0) return;
    out += first ? " " : ", ";
    first = false;
    out += std::to_string(count) + " " + name;
  };
  cause(tally_.no_date_time, "no valid date/time");
  cause(tally_.no_band, "unknown band");
  cause(tally_.no_mode, "unknown mode");
  if (first) out += " none";
  return out;
}

}  // namespace logxfer
