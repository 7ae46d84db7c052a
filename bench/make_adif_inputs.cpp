// SPDX-License-Identifier: MIT
// Writes the benchmark's ADIF inputs: logs of distinct contacts in the shapes that real programs
// write, for the option runs that read ADIF.
//
//   make_adif_inputs OUT_DIR N [N ...]
//
// writes, into OUT_DIR, for every N given,
//   WSJTX_N.adi   N contacts as WSJT-X logs them: one record a line, lower-case tags, FREQ to six
//                 decimals, grids, signed reports, the station's call and grid on every record,
//                 FT8, FT4 (MFSK with its SUBMODE) and JT65
//   LOTW_N.adi    the same N contacts as a Logbook of the World status report: upper-case tags
//                 but APP_LoTW_*, one field a line, its own header, about 60 % confirmed
//
// The contacts follow one another in time (a new one every 20 to 200 seconds from 2019 on), on
// the digital bands' usual frequencies, with call signs of many countries weighted as a station
// in Japan hears them. No two contacts of the same call, band and mode lie closer than the last
// 64 contacts, so that nothing is a duplicate of another: an append writes every one. The same
// arguments always give the same bytes.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

#include "bench_args.h"
#include "bench_sequence.h"

namespace {

using logxfer::bench::sequence;

// Both record writers use this constant, but the report header in write_logs spells the call out
// as text, so a change here has to be made there too.
constexpr std::string_view station_call = "JX1ZZZ";
constexpr std::string_view station_grid = "PM95VQ";

// One row for each country a contact can come from. The prefixes pointer carries no length, so
// prefix_count must match the array it points to; make_call draws an index below it.
struct entity {
  const char* const* prefixes;
  std::size_t prefix_count;
  int dxcc;
  const char* country;  // as Logbook of the World spells it
  int cq_zone;
  int itu_zone;
  // make_grid derives the number of fields from half the string's length, so the length must stay
  // even and the string must not be empty.
  const char* grid_fields;  // two letters each
  // A share relative to the sum over the table, not a percentage: the rows add up to 97, so
  // Japan's 30 is about 31 %.
  unsigned weight;
};

// make_call draws evenly from a country's array, so a longer list spreads the calls without making
// the country more frequent.
const char* const usa[] = {"K", "W", "N", "AA", "AB", "AC", "AD", "AE", "AF", "AG", "AI", "AJ"};
const char* const japan[] = {"JA", "JE", "JF", "JG", "JH", "JI", "JJ", "JK", "JL", "JM",
                             "JN", "JO", "JP", "JQ", "JR", "JS", "7K", "7L", "7M", "7N"};
const char* const germany[] = {"DL", "DJ", "DK", "DF", "DG", "DH", "DO"};
const char* const england[] = {"G", "M", "2E"};
const char* const italy[] = {"I", "IK", "IZ", "IU"};
const char* const spain[] = {"EA", "EB", "EC"};
const char* const russia[] = {"UA", "RA", "R", "RU", "RW"};
const char* const australia[] = {"VK"};
const char* const korea[] = {"HL", "DS", "6K"};
const char* const china[] = {"BY", "BG", "BH", "BD"};
const char* const taiwan[] = {"BV", "BX", "BM"};
const char* const indonesia[] = {"YB", "YC", "YD"};
const char* const brazil[] = {"PY", "PU", "PP"};
const char* const canada[] = {"VE", "VA"};
const char* const thailand[] = {"HS", "E2"};
const char* const philippines[] = {"DU", "DV", "4F"};
const char* const new_zealand[] = {"ZL"};

// Takes the length from the array's type, so a prefix can be added to a list without touching a
// count. A plain pointer does not compile here.
template <std::size_t N>
constexpr std::size_t count_of(const char* const (&)[N]) {
  return N;
}

// The row order and the weights decide which country a given random number selects, so changing
// either changes the bytes of every log.
const entity entities[] = {
    {usa, count_of(usa), 291, "UNITED STATES OF AMERICA", 5, 8, "FNEMENDMCNDN", 20},
    {japan, count_of(japan), 339, "JAPAN", 25, 45, "PMQMQNPL", 30},
    {germany, count_of(germany), 230, "FEDERAL REPUBLIC OF GERMANY", 14, 28, "JOJN", 8},
    {england, count_of(england), 223, "ENGLAND", 14, 27, "IOJO", 4},
    {italy, count_of(italy), 248, "ITALY", 15, 28, "JN", 4},
    {spain, count_of(spain), 281, "SPAIN", 14, 37, "INIM", 3},
    {russia, count_of(russia), 54, "EUROPEAN RUSSIA", 16, 29, "KOLO", 4},
    {australia, count_of(australia), 150, "AUSTRALIA", 30, 59, "QFQGPF", 4},
    {korea, count_of(korea), 137, "REPUBLIC OF KOREA", 25, 44, "PM", 4},
    {china, count_of(china), 318, "CHINA", 24, 44, "OMONPM", 4},
    {taiwan, count_of(taiwan), 386, "TAIWAN", 24, 44, "PL", 2},
    {indonesia, count_of(indonesia), 327, "INDONESIA", 28, 51, "OIOJ", 3},
    {brazil, count_of(brazil), 108, "BRAZIL", 11, 15, "GGGH", 2},
    {canada, count_of(canada), 1, "CANADA", 5, 9, "FNEN", 2},
    {thailand, count_of(thailand), 387, "THAILAND", 26, 49, "OKNK", 1},
    {philippines, count_of(philippines), 375, "PHILIPPINES", 27, 50, "PK", 1},
    {new_zealand, count_of(new_zealand), 170, "NEW ZEALAND", 32, 60, "RFRE", 1},
};

// A band's name as WSJT-X writes it, and its FT8 and FT4 dial frequencies in hertz.
struct band {
  const char* name;
  std::uint64_t ft8_hz;
  std::uint64_t ft4_hz;
  unsigned weight;
};
// The weights add up to 100 and can be read as percentages.
const band bands[] = {
    {"160m", 1840000, 1840000, 2},   {"80m", 3573000, 3575000, 6},
    {"40m", 7074000, 7047500, 20},   {"30m", 10136000, 10140000, 10},
    {"20m", 14074000, 14080000, 25}, {"17m", 18100000, 18104000, 8},
    {"15m", 21074000, 21140000, 12}, {"12m", 24915000, 24919000, 4},
    {"10m", 28074000, 28180000, 8},  {"6m", 50313000, 50318000, 5},
};

// Picks an item with a chance proportional to its weight, using one draw. A number below the total
// is walked down the table, each weight being subtracted until the rest falls inside one. For the
// bands, a draw of 27 passes 160m (2, leaving 25) and 80m (6, leaving 19) and stops at 40m, since
// 19 is less than 20. The weights must not all be zero, because below() divides by the total.
template <typename T, std::size_t N>
const T& weighted(sequence& s, const T (&items)[N]) {
  unsigned total = 0;
  for (const T& item : items) total += item.weight;
  std::size_t left = s.below(total);
  for (const T& item : items) {
    if (left < item.weight) return item;
    left -= item.weight;
  }
  // Not reached while the draw is below the total; it gives every path a return value.
  return items[N - 1];
}

// One contact, filled by make_qso and then written in both formats. The two pointers refer to rows
// of the static tables, so copies of a contact can share them and nothing has to be freed.
struct qso {
  std::string call;
  const entity* where = nullptr;
  std::string grid;  // empty when the other station sent none
  std::string mode;
  std::string submode;
  std::string rst_sent;
  std::string rst_rcvd;
  std::int64_t on = 0;  // seconds since 1970, UTC
  std::int64_t off = 0;
  const band* on_band = nullptr;
  std::uint64_t freq_hz = 0;
  std::string tx_pwr;
  std::string name;
  std::string comment;
  // Only the LoTW record shows this and confirmed_at; the power, name and comment appear only in
  // the WSJT-X record.
  bool confirmed = false;
  std::int64_t confirmed_at = 0;
};

std::string make_call(sequence& s, const entity& e) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string call = e.prefixes[s.below(e.prefix_count)];
  call += static_cast<char>('0' + s.below(10));
  // The sum runs from 1 to 6 and the loop cuts it to 3, so three letters dominate: about 8 % of
  // calls get one letter, 20 % two and 72 % three.
  const std::size_t suffix = 1 + s.below(100) / 20 + (s.percent(60) ? 1 : 0);  // 1 to 3
  for (std::size_t i = 0; i < (suffix > 3 ? 3 : suffix); ++i) call += letters[s.below(26)];
  return call;
}

// Gives -24 to +10. The width of 3 in the format includes the sign, so 5 becomes "+05" and -7
// becomes "-07".
std::string signed_report(sequence& s) {
  char text[16];
  std::snprintf(text, sizeof text, "%+03d", static_cast<int>(s.below(35)) - 24);
  return text;
}

// Picks one two-letter field and adds two digits. With "PMQMQNPL" there are four fields; f = 2
// starts at offset 4 and takes "QN", giving for instance "QN04".
std::string make_grid(sequence& s, const entity& e) {
  const std::size_t fields = std::char_traits<char>::length(e.grid_fields) / 2;
  const std::size_t f = s.below(fields);
  std::string grid(e.grid_fields + 2 * f, 2);
  grid += static_cast<char>('0' + s.below(10));
  grid += static_cast<char>('0' + s.below(10));
  return grid;
}

// Makes a random contact starting at the given time. Each draw advances the shared sequence, so
// adding, removing or moving one changes everything generated after it, including the later
// contacts of the same log.
qso make_qso(sequence& s, std::int64_t on) {
  static const char* const powers[] = {"100", "50", "25", "10", "5", "200"};
  static const char* const names[] = {"Bob", "Taro", "Hans", "Mike", "Kenji", "Yuki", "Ivan"};
  static const char* const comments[] = {"tnx QSO 73",   "FB signal", "1st QSO", "POTA JA-0123",
                                         "new DXCC tnx", "GL",        "QRP 5W"};
  qso q;
  q.where = &weighted(s, entities);
  q.call = make_call(s, *q.where);
  if (s.percent(90)) q.grid = make_grid(s, *q.where);
  q.on_band = &weighted(s, bands);
  // Splits 100 into 85 for FT8, 12 for FT4 and 3 for JT65. FT4 is recorded as mode MFSK with a
  // submode and has its own dial frequency; JT65 is put 2 kHz above the FT8 dial, for example
  // 14076000 on 20m.
  const std::size_t kind = s.below(100);
  std::uint64_t dial = q.on_band->ft8_hz;
  if (kind < 85) {
    q.mode = "FT8";
  } else if (kind < 97) {
    q.mode = "MFSK";
    q.submode = "FT4";
    dial = q.on_band->ft4_hz;
  } else {
    q.mode = "JT65";
    dial += 2000;
  }
  // Adds an offset of 200 to 2899 Hz to the dial, so FT8 on 20m falls between 14074200 and
  // 14076899.
  q.freq_hz = dial + 200 + s.below(2700);
  q.rst_sent = signed_report(s);
  q.rst_rcvd = signed_report(s);
  q.on = on;
  // A contact lasts 15 to 179 seconds, so it may end after the next one has begun.
  q.off = on + 15 + static_cast<std::int64_t>(s.below(165));
  if (s.percent(60)) q.tx_pwr = s.pick(powers);
  if (s.percent(10)) q.name = s.pick(names);
  if (s.percent(15)) q.comment = s.pick(comments);
  q.confirmed = s.percent(60);
  // Drawn even for an unconfirmed contact, so the confirmed flag does not alter how many numbers
  // are used. The result lies from one hour to just under 90 days and one hour after the end.
  q.confirmed_at = q.off + 3600 + static_cast<std::int64_t>(s.below(90 * 86400));
  return q;
}

// The date (YYYYMMDD) and time (HHMMSS) of a moment, and the same with separators.
struct moment {
  // The array sizes include the terminating zero: 8 + 1 here, 6 + 1 for the time and 19 + 1 for
  // the stamp.
  char date[9];
  char time[7];
  char stamp[20];  // YYYY-MM-DD HH:MM:SS
};
// Rounds down to midnight for the calendar date and takes the remainder as the time of day.
// 1546304461, which is 3661 seconds into 2019, gives "20190101", "010101" and "2019-01-01
// 01:01:01".
moment moment_of(std::int64_t seconds) {
  using namespace std::chrono;
  const sys_seconds t{std::chrono::seconds{seconds}};
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  moment m;
  const int y = static_cast<int>(ymd.year());
  const unsigned mo = static_cast<unsigned>(ymd.month());
  const unsigned d = static_cast<unsigned>(ymd.day());
  const auto h = static_cast<unsigned>(hms.hours().count());
  const auto mi = static_cast<unsigned>(hms.minutes().count());
  const auto se = static_cast<unsigned>(hms.seconds().count());
  std::snprintf(m.date, sizeof m.date, "%04d%02u%02u", y, mo, d);
  std::snprintf(m.time, sizeof m.time, "%02u%02u%02u", h, mi, se);
  std::snprintf(m.stamp, sizeof m.stamp, "%04d-%02u-%02u %02u:%02u:%02u", y, mo, d, h, mi, se);
  return m;
}

// Formats hertz as megahertz with integers only, so no floating-point rounding can creep in.
// Surplus digits are cut, not rounded: 14074257 with 5 decimals has the fraction 74257, divided
// once to 7425 and padded to "14.07425". The number of decimals must be from 1 to 6.
std::string mhz_text(std::uint64_t hz, int decimals) {
  char text[32];
  std::uint64_t fraction = hz % 1000000;
  for (int i = decimals; i < 6; ++i) fraction /= 10;
  std::snprintf(text, sizeof text, "%llu.%0*llu", static_cast<unsigned long long>(hz / 1000000),
                decimals, static_cast<unsigned long long>(fraction));
  return text;
}

// Changes ASCII letters only and ignores the locale.
std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// One field, `<name:length>value`, then what separates it from the next.
void field(std::string& out, std::string_view name, std::string_view value,
           std::string_view after) {
  // An empty value writes no tag at all, which lets the record writers pass the optional grid,
  // submode, power, name and comment without testing them.
  if (value.empty()) return;
  out += '<';
  out += name;
  out += ':';
  // The length counts the bytes of the value alone, not the separator after it: "<call:6>JX1ZZZ ".
  out += std::to_string(value.size());
  out += '>';
  out += value;
  out += after;
}

void wsjtx_record(std::string& out, const qso& q) {
  const moment on = moment_of(q.on);
  const moment off = moment_of(q.off);
  const std::string_view gap = " ";
  field(out, "call", q.call, gap);
  field(out, "gridsquare", q.grid, gap);
  field(out, "mode", q.mode, gap);
  field(out, "submode", q.submode, gap);
  field(out, "rst_sent", q.rst_sent, gap);
  field(out, "rst_rcvd", q.rst_rcvd, gap);
  field(out, "qso_date", on.date, gap);
  field(out, "time_on", on.time, gap);
  field(out, "qso_date_off", off.date, gap);
  field(out, "time_off", off.time, gap);
  field(out, "band", q.on_band->name, gap);
  field(out, "freq", mhz_text(q.freq_hz, 6), gap);
  field(out, "station_callsign", station_call, gap);
  field(out, "my_gridsquare", station_grid, gap);
  field(out, "tx_pwr", q.tx_pwr, gap);
  field(out, "name", q.name, gap);
  field(out, "comment", q.comment, gap);
  out += "<eor>\n";
}

void lotw_record(std::string& out, const qso& q) {
  const moment on = moment_of(q.on);
  const moment uploaded = moment_of(q.off + 600);
  const std::string_view line = "\n";
  // Leaves an empty line before each record, as every earlier line has already ended with its own
  // break.
  out += line;
  field(out, "APP_LoTW_OWNCALL", station_call, line);
  field(out, "STATION_CALLSIGN", station_call, line);
  field(out, "MY_DXCC", "339", line);
  field(out, "MY_COUNTRY", "JAPAN", line);
  field(out, "APP_LoTW_MY_DXCC_ENTITY_STATUS", "Current", line);
  field(out, "MY_GRIDSQUARE", station_grid, line);
  field(out, "MY_CQ_ZONE", "25", line);
  field(out, "MY_ITU_ZONE", "45", line);
  field(out, "CALL", q.call, line);
  field(out, "BAND", upper(q.on_band->name), line);
  // Five decimals here against six in the WSJT-X record, so the same contact's frequency can
  // differ by up to 9 Hz between the two files.
  field(out, "FREQ", mhz_text(q.freq_hz, 5), line);
  field(out, "MODE", q.mode, line);
  field(out, "SUBMODE", q.submode, line);
  field(out, "APP_LoTW_MODEGROUP", "DATA", line);
  field(out, "QSO_DATE", on.date, line);
  field(out, "APP_LoTW_RXQSO", uploaded.stamp, line);
  field(out, "TIME_ON", on.time, line);
  std::string stamp = on.stamp;
  // Index 10 is the space between date and time; replacing it and adding Z gives a form such as
  // "2019-01-01T00:00:20Z".
  stamp[10] = 'T';
  field(out, "APP_LoTW_QSO_TIMESTAMP", stamp + "Z", line);
  field(out, "QSL_RCVD", q.confirmed ? "Y" : "N", line);
  // What is known of the other station, such as its country, zones and grid, is written only for a
  // confirmed contact.
  if (q.confirmed) {
    const moment at = moment_of(q.confirmed_at);
    field(out, "QSLRDATE", at.date, line);
    field(out, "APP_LoTW_RXQSL", at.stamp, line);
    field(out, "DXCC", std::to_string(q.where->dxcc), line);
    field(out, "COUNTRY", q.where->country, line);
    field(out, "APP_LoTW_DXCC_ENTITY_STATUS", "Current", line);
    // The prefix runs through the first digit found after the first character. Starting at index 1
    // keeps a leading digit from ending it at once: "7K1ABC" gives "7K1", not "7".
    field(out, "PFX", q.call.substr(0, q.call.find_first_of("0123456789", 1) + 1), line);
    field(out, "GRIDSQUARE", q.grid, line);
    field(out, "CQZ", std::to_string(q.where->cq_zone), line);
    field(out, "ITUZ", std::to_string(q.where->itu_zone), line);
  }
  out += "<eor>\n";
}

class output_file {
 public:
  // Binary mode keeps line ends from being translated, so the bytes are the same on every
  // platform.
  explicit output_file(const std::filesystem::path& path)
      : path_(path), out_(path, std::ios::binary | std::ios::trunc) {}
  // Writes what is gathered once it is large, and everything when told to.
  void put(std::string& text, bool all = false) {
    // Below 1 MiB the text stays with the caller and keeps growing; once written it is cleared for
    // reuse. This bounds memory however many contacts are asked for.
    if (!all && text.size() < (1u << 20)) return;
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    text.clear();
    // A stream that has failed stays failed, so this one check also reports a failed open or an
    // earlier failed write. The caller must therefore finish with all set to true.
    if (all && !out_.flush()) {
      std::cerr << "make_adif_inputs: cannot write " << path_ << "\n";
      std::exit(1);
    }
  }

 private:
  std::filesystem::path path_;
  std::ofstream out_;
};

// Writes both files in one pass from the same contacts, so record i of one describes the same
// contact as record i of the other. With n of 0 each file holds just its header.
void write_logs(const std::filesystem::path& dir, std::size_t n) {
  const std::string count = std::to_string(n);
  output_file wsjtx(dir / ("WSJTX_" + count + ".adi"));
  output_file lotw(dir / ("LOTW_" + count + ".adi"));
  // The times and versions are fixed text, since a real clock would make the output differ between
  // runs. The tag lengths are counted by hand and must follow any change of a value.
  std::string w =
      "ADIF Export\n<adif_ver:5>3.1.1\n<created_timestamp:15>20240310 041233\n"
      "<programid:6>WSJT-X\n<programversion:5>2.6.1\n<eoh>\n";
  std::string l =
      "ARRL Logbook of the World Status Report\nGenerated at 2024-03-10 04:12:33\nfor JX1ZZZ\n"
      "Query:\n    QSL ONLY: NO\nQSO RX SINCE: 2019-01-01 00:00:00 (user supplied value)\n\n"
      "<PROGRAMID:4>LoTW\n<APP_LoTW_LASTQSL:19>2024-03-09 22:10:05\n\n<APP_LoTW_NUMREC:" +
      std::to_string(count.size()) + ">" + count + "\n\n<eoh>\n";

  // The count is part of the seed, so a short log is not the beginning of a longer one. The state
  // must not be 0, from which this generator would yield nothing but zeros.
  sequence s(0xAD1F0000 + n);
  std::int64_t now = 1546300800;   // 2019-01-01 00:00:00 UTC
  std::deque<std::string> recent;  // the keys of the last contacts
  for (std::size_t i = 0; i < n; ++i) {
    now += 20 + static_cast<std::int64_t>(s.below(181));
    qso q;
    std::string key;
    // Redraws the whole contact at the same time until its key is not among the recent ones. The
    // submode belongs to the key, so FT4 is told apart by "MFSKFT4".
    for (;;) {
      q = make_qso(s, now);
      key = q.call + ' ' + q.on_band->name + ' ' + q.mode + q.submode;
      bool seen = false;
      for (const std::string& k : recent) seen = seen || k == key;
      if (!seen) break;
    }
    recent.push_back(key);
    // Drops the oldest key, which keeps the search above at 64 comparisons or fewer.
    if (recent.size() > 64) recent.pop_front();
    wsjtx_record(w, q);
    lotw_record(l, q);
    wsjtx.put(w);
    lotw.put(l);
  }
  // Writes what is still below the threshold and checks for errors; without these two calls the
  // end of each log would be lost.
  wsjtx.put(w, true);
  lotw.put(l, true);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: make_adif_inputs OUT_DIR N [N ...]\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  // Arguments are checked one at a time, so a bad count ends the run with status 2 after the logs
  // for the counts before it have been written.
  for (int a = 2; a < argc; ++a) {
    unsigned long long n = 0;
    if (!logxfer::bench::parse_count(argv[a], n)) {
      std::cerr << "make_adif_inputs: not a contact count: " << argv[a] << "\n";
      return 2;
    }
    write_logs(dir, n);
  }
  return 0;
}
