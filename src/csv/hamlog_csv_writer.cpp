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
#include "host/shift_jis.h"

namespace logxfer {

namespace {

constexpr std::size_t freq_width = csv_width_of(csv_column::freq).bytes;

// The frequency as the column's few characters: the most decimals that fit, of those fewer
// still where the rounding would put it in another band (or out of its own) when read back.
std::size_t frequency_text(std::uint64_t hz, char* out) {
  const hamlog_band* lies_in = hamlog_band_of_hz(hz);
  std::size_t fitting = 0;
  for (int decimals = 6; decimals >= 0; --decimals) {
    char text[mhz_text_max];
    const std::size_t n = format_mhz(hz, text, decimals);
    if (n > freq_width) continue;
    std::uint64_t back = 0;
    const bool same_band = parse_mhz({text, n}, back) && hamlog_band_of_hz(back) == lies_in;
    if (fitting == 0 || same_band) {
      std::memcpy(out, text, n);
      fitting = n;
    }
    if (same_band) break;
  }
  return fitting;
}

// The frequency column: the FREQ or frequency text the source held, as it stood, while it
// still says the contact's band and frequency ("14.", "10G", "7.0740"); else the frequency the
// source gave; else the band's text in HAMLOG for Windows' CSV ("135k", "7", "10G").
//
// A frequency whose text is also a band's own text ("5" of 60 m, "10" of 30 m) while it lies
// outside that band keeps one decimal ("5.0"), so that it is read back as the frequency it is.
constexpr std::size_t freq_column_max = mhz_text_max + 2;
std::string_view make_freq_column(const contact& c, char (&buffer)[freq_column_max]) {
  const hamlog_band* band = hamlog_band_for(c);
  const std::string_view held = trim_blanks(c.hamlog.freq);
  std::uint64_t hz = 0;
  bool has_freq = !c.freq_mhz.empty() && parse_mhz(c.freq_mhz, hz);
  if (!held.empty() && held.size() <= freq_width) {
    bool exact = false;
    const hamlog_band* named = hamlog_band_of_text(held, exact);
    std::uint64_t held_hz = 0;
    const bool says_it = has_freq ? exact && parse_mhz(held, held_hz) && held_hz == hz
                                  : named == band && (band != nullptr || !exact);
    if (says_it) return held;
  }
  if (!has_freq && band == nullptr) has_freq = parse_mhz(held, hz);
  if (has_freq) {
    std::size_t n = frequency_text(hz, buffer);
    bool exact = false;
    const hamlog_band* named = hamlog_band_of_text({buffer, n}, exact);
    if (!exact && named != nullptr && (hz < named->low_hz || hz > named->high_hz)) {
      buffer[n++] = '.';
      buffer[n++] = '0';
    }
    return {buffer, n};
  }
  if (band != nullptr) return band->csv_text;
  return {};
}

// A field is quoted where it holds a comma or a quote, and where it begins with the end-of-file
// mark: at the start of a line the reader takes an unquoted Ctrl-Z for the end of a DOS file,
// so a call beginning with one would end the file it is written to. A line break is no byte of
// a line: it is written as a blank.
//
// The bytes that need a second look, as a table: a field's bytes are tested as they are copied,
// one look each.
enum byte_kind : unsigned char { plain = 0, quoted = 1, line_break = 2 };
constexpr std::array<unsigned char, 256> byte_kinds = [] {
  std::array<unsigned char, 256> t{};
  for (std::size_t b = 0; b < t.size(); ++b) {
    if (csv_quoted_bytes[b]) t[b] = quoted;
  }
  t['\r'] = t['\n'] = line_break;
  return t;
}();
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
  static thread_local answer_cache<freq_text, 3> cache;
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
  static thread_local answer_cache<mode_column_text, 3> cache;
  const std::array<std::string_view, 3> texts{c.mode, c.submode, c.hamlog.mode};
  if (!cache.takes(texts)) return hamlog_mode_for(c).text;
  room = cache.get(texts, [&c] { return mode_column_text(hamlog_mode_for(c).text); });
  return room.view();
}

bool needs_quotes_at_start(std::string_view text) {
  return !text.empty() && text.front() == '\x1a';
}
bool needs_second_look(std::string_view text) {
  if (needs_quotes_at_start(text)) return true;
  for (char c : text) {
    if (byte_kinds[static_cast<unsigned char>(c)] != plain) return true;
  }
  return false;
}

// The text with each line break (CR LF, LF or CR) as one blank, in room.
std::string_view on_one_line(std::string_view text, std::string& room) {
  room.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    room += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return room;
}

// A signed report as HAMLOG writes it, its number in two digits ("-4" as "-04", "+7" as
// "+07"); any other report as it stands.
std::string_view report_text(std::string_view report, char (&room)[3]) {
  if (report.size() != 2 || (report[0] != '-' && report[0] != '+') || !is_ascii_digit(report[1])) {
    return report;
  }
  room[0] = report[0];
  room[1] = '0';
  room[2] = report[1];
  return {room, 3};
}

// Of the first n bytes of text, those before the blanks or zero bytes that a cut leaves at its
// end, which a reader would trim: the line read back then gives the same line again.
std::size_t without_cut_blanks(std::string_view text, std::size_t n) {
  if (n < text.size()) {
    while (n > 0 && is_field_blank(text[n - 1])) --n;
  }
  return n;
}

// The bytes of text that a field of width bytes takes: whole characters, no blanks cut off.
std::size_t cut_width(std::string_view text, std::size_t width) {
  return without_cut_blanks(text, shift_jis_fit(text, width));
}

// The grid locator in capitals, of 4 or 6 characters: a longer one's field and square, or its
// field, square and subsquare ("pm95vq12" as "PM95VQ"); a shorter one as it stands.
constexpr std::size_t grid_max = 6;
std::string_view grid_column(std::string_view grid, char (&room)[grid_max]) {
  // Until it stands as it would be read back: a cut that left blanks at the end leaves fewer
  // characters, which may be cut again to 4.
  std::size_t n = grid.size();
  for (;;) {
    const std::size_t m = without_cut_blanks(grid.substr(0, n), n >= 6 ? 6 : n >= 4 ? 4 : n);
    if (m == n) break;
    n = m;
  }
  // The loop leaves at most grid_max characters; the bound is said again for the compiler.
  for (std::size_t i = 0; i < n && i < grid_max; ++i) room[i] = ascii_upper(grid[i]);
  return {room, n};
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
  // A field cut to width bytes at a character boundary, its line breaks as blanks, quoted with
  // its quotes doubled where it holds a comma or a quote; true when it had to be cut.
  bool field(std::string_view text, std::size_t width) {
    std::size_t n = cut_width(text, width);
    // Copied as it stands while its bytes are looked at; the rare field that needs a second
    // look is written again over the copy.
    char* const start = at_;
    unsigned char kinds = needs_quotes_at_start(text) ? quoted : plain;
    for (std::size_t i = 0; i < n; ++i) {
      *at_++ = text[i];
      kinds |= byte_kinds[static_cast<unsigned char>(text[i])];
    }
    if (kinds == plain) return n < text.size();
    at_ = start;
    if ((kinds & line_break) != 0) {
      text = on_one_line(text, one_line_);
      n = cut_width(text, width);
    }
    const bool cut = n < text.size();
    text = text.substr(0, n);
    const bool quotes = needs_second_look(text);
    if (quotes) put('"');
    for (char c : text) {
      if (c == '"') put('"');
      put(c);
    }
    if (quotes) put('"');
    return cut;
  }

 private:
  std::string one_line_;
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
  const std::size_t texts = c.call.size() + c.portable.size() + c.portable_behind.size() +
                            c.rst_sent.size() + c.rst_rcvd.size() + mode.size() +
                            c.area_code.size() + c.grid.size() + c.name.size() + c.qth.size() +
                            remarks.first.size() + remarks.second.size();
  line_builder l(buffer, line_fixed_room + 2 * texts + 2 * 16);
  const auto field = [&l, &tally](std::string_view text, std::size_t column) {
    if (l.field(text, csv_width_of(column).bytes)) ++tally.cut[column];
    l.put(',');
  };

  const std::size_t call_width = csv_width_of(csv_column::call).bytes;
  const std::string_view call(c.call.data(), cut_width(c.call, call_width));
  if (call.size() < c.call.size()) ++tally.cut[csv_column::call];
  if (needs_second_look(call) || needs_second_look(c.portable) || c.portable_first) {
    // An odd source's call, not met in HAMLOG's own files, or a call behind its prefix.
    std::string text;
    if (c.portable_first && !c.portable.empty()) text.append(c.portable).append("/");
    text.append(call);
    if (!c.portable_first && !c.portable.empty()) text.append("/").append(c.portable);
    // The column, unlike POTBL, has room for a portable part behind a prefix's call.
    if (c.portable_first && !c.portable_behind.empty()) text.append("/").append(c.portable_behind);
    l.field(text, text.size());
  } else {
    l.put(call);
    if (!c.portable.empty()) {
      l.put('/');
      l.put(c.portable);
    }
  }
  l.put(',');

  if (c.has_time) {
    const hamlog_time t = hamlog_time_of(c, zone);
    // Two digits stand for 1950-2049; any other year is written whole, which is read back.
    if (!hamlog_date_holds(t.local.year)) {
      l.two_digits(t.local.year / 100 % 100);
    }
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

  // A report in HAMLOG's form as its column holds it when read back: cut first, then signed.
  const auto report_field = [&field, &tally](std::string_view text, std::size_t column) {
    const std::string_view held = text.substr(0, cut_width(text, csv_width_of(column).bytes));
    if (held.size() < text.size()) ++tally.cut[column];
    char report[3];
    field(report_text(held, report), column);
  };
  report_field(c.rst_sent, csv_column::his);
  report_field(c.rst_rcvd, csv_column::my);
  if (f.empty()) ++tally.no_band;
  field(f, csv_column::freq);
  if (mode.empty()) ++tally.no_mode;
  field(mode, csv_column::mode);
  field(c.area_code, csv_column::code);
  char grid[grid_max];
  const std::string_view grid_text = grid_column(c.grid, grid);
  if (grid_text.size() < c.grid.size()) ++tally.cut[csv_column::grid];
  field(grid_text, csv_column::grid);

  l.put(csv_route(c.qsl_route));
  l.put(c.qsl_sent ? csv_mark : ' ');
  static_assert(csv_mark == hamlog_received_card);
  l.put(hamlog_received_mark(c));  // a card's mark, or an eQSL's or LoTW's
  l.put(',');

  field(c.name, csv_column::name);
  field(c.qth, csv_column::qth);
  field(remarks.first, csv_column::remarks1);
  field(remarks.second, csv_column::remarks2);
  l.put(in_japan(c) ? csv_in_japan : csv_abroad);
  l.put(',');  // the empty sixteenth column
  l.put('\n');
  return l.text();
}

void hamlog_csv_writer::add(const contact& c) {
  out_.write(hamlog_csv_line(c, zone_, line_, tally_));
}

std::unique_ptr<contact_formatter> hamlog_csv_writer::formatter() const {
  return std::make_unique<hamlog_csv_formatter>(zone_);
}

void hamlog_csv_writer::add_formatted(const formatted_contacts& f) {
  out_.write(f.bytes);
  const csv_tally more = static_cast<hamlog_csv_formatter&>(*f.counts).take_tally();
  tally_.contacts += more.contacts;
  tally_.no_date_time += more.no_date_time;
  tally_.no_band += more.no_band;
  tally_.no_mode += more.no_mode;
  for (std::size_t k = 0; k < tally_.cut.size(); ++k) tally_.cut[k] += more.cut[k];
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
  // Cuts are told only where there were any, in the order of the columns.
  first = true;
  for (const csv_width& w : csv_widths) {
    const std::uint64_t n = tally_.cut[w.column];
    if (n == 0) continue;
    out += first ? "; texts cut to HAMLOG's widths: " : ", ";
    first = false;
    out += std::to_string(n) + " " + w.name;
  }
  return out;
}

}  // namespace logxfer
