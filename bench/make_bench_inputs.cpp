// SPDX-License-Identifier: MIT
// Writes the inputs of the benchmark: large station logs and one area table in both forms.
//
//   make_bench_inputs [--long-calls PERCENT] OUT_DIR N [N ...]
//
// writes, into OUT_DIR,
//   ALLJA.TXT         7,999 entries in code order, the text form
//   ALLJA.DBF         the same entries in shuffled order, the dBASE form (sorted and rewritten by
//                     append-and-rewrite mode)
//   LOG_N_longP.ZQ    a station log of N records for every N given, with about P % call signs of
//                     seven characters (P is 1 unless --long-calls says otherwise)
//
// The contacts are made up but look like a real log: every band code the converter names and a
// few it does not, every mode letter in both cases, both zones, dates over several years,
// portable designations, call signs of seven characters (which go to the long-callsign log) in
// the share asked for, area codes that mostly hit the table and about 3 % that miss, and about
// 0.1 % empty records (serial 0). The same arguments always give the same bytes; with a share of
// 1 % they are the bytes of the logs the benchmark has always used.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "bench_args.h"
#include "bench_sequence.h"
#include "fixtures.h"
#include "samples.h"

namespace {

namespace fx = logxfer::fixtures;

constexpr std::size_t table_entries = 7999;

using logxfer::bench::sequence;

const char* const syllables[] = {"KA", "MI", "SA",  "TO",  "NA", "HA", "YO", "RI", "KU", "MO",
                                 "GA", "WA", "SHI", "TSU", "ZA", "NE", "HO", "TA", "FU", "KI"};

std::string place_name(sequence& s, const char* kind) {
  std::string name;
  const std::size_t n = 2 + s.below(4);
  for (std::size_t i = 0; i < n; ++i) name += s.pick(syllables);
  if (s.percent(20)) {
    name += s.percent(50) ? " KITA" : " MINAMI";
  }
  name += ' ';
  name += kind;
  return name.substr(0, 28);
}

// 7,999 distinct codes of four (city), five (county) and six (ward) digits, in the order of the
// blank-padded code bytes, which is the order the converter searches.
std::vector<fx::area_entry> make_areas(sequence& s) {
  std::set<std::string> padded;
  std::vector<fx::area_entry> areas;
  while (areas.size() < table_entries) {
    std::string code;
    const char* kind;
    switch (s.below(3)) {
      case 0:
        code = std::to_string(1000 + s.below(9000));
        kind = "CITY";
        break;
      case 1:
        code = std::to_string(10000 + s.below(90000));
        kind = "GUN";
        break;
      default:
        code = std::to_string(100000 + s.below(900000));
        kind = "WARD";
        break;
    }
    std::string key = code;
    key.resize(6, ' ');
    if (!padded.insert(key).second) continue;
    areas.push_back({code, place_name(s, kind)});
  }
  std::sort(areas.begin(), areas.end(), [](const fx::area_entry& a, const fx::area_entry& b) {
    return fx::area_entry_bytes(a) < fx::area_entry_bytes(b);
  });
  return areas;
}

// A code of the same shapes that the table does not hold.
std::string missing_code(sequence& s, const std::set<std::string>& held) {
  for (;;) {
    std::string code = std::to_string(100000 + s.below(900000));
    std::string key = code;
    key.resize(6, ' ');
    if (!held.count(key)) return code;
  }
}

std::string call_sign(sequence& s, bool long_call) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string call = s.percent(50) ? "JX" : "JY";
  call += static_cast<char>('0' + s.below(10));
  const std::size_t suffix = long_call ? 4 : (s.percent(85) ? 3 : 2);
  for (std::size_t i = 0; i < suffix; ++i) call += letters[s.below(26)];
  return call;
}

fx::log_fields make_contact(sequence& s, std::size_t i, unsigned long_call_percent,
                            const std::vector<fx::area_entry>& areas,
                            const std::set<std::string>& held) {
  static const std::int16_t bands[] = {2,  4,  7,  8,   10,  14,   18,   21,
                                       24, 28, 50, 145, 430, 1200, 2400, 5600};
  static const char modes[] = "ACFPRSacfprs";
  static const char* const reports[] = {"599599", "599579", "579559", "59 59 ",
                                        "59 57 ", "57 55 ", "55 55 ", "449339"};
  static const char* const names[] = {"TARO", "JIRO", "HANAKO", "KENTA", "MIKA", "YUKO",
                                      "GORO", "HARU", "NAO",    "KAI",   "RIKU", "SABURO"};
  static const char* const remarks[] = {"FB QSO",  "RIG 10W",   "DX WINDOW", "MOBILE",
                                        "QRP 1W",  "GP ANT",    "CONTEST",   "BBS LINK",
                                        "1ST QSO", "AGAIN TNX", "",          "FM SIMPLEX"};
  static const char* const tails[] = {"", "", "", "PORT", "GP ANT", "599", "TNX"};
  static const char qsl_marks[] = {'J', 'J', 'J', 'D', 'B', ' '};

  fx::log_fields f;
  // Serials count up and start again, as in a station that keeps one file per year; a few
  // records are empty.
  f.serial = s.below(1000) == 0 ? 0 : static_cast<std::int16_t>(1 + i % 30000);
  const bool long_call = s.percent(long_call_percent);
  std::string portable;
  if (!long_call && s.percent(10)) portable = std::to_string(s.below(10));
  f.call_field = fx::make_call_field(call_sign(s, long_call), portable);

  const int year = static_cast<int>(85 + s.below(20)) % 100;  // 1985 to 2004
  const int month = static_cast<int>(1 + s.below(12));
  const int day = static_cast<int>(1 + s.below(28));
  f.date = year * 10000 + month * 100 + day;
  const int hhmm = static_cast<int>(s.below(24) * 100 + s.below(60));
  f.time_word = static_cast<std::int16_t>(s.percent(60) ? 10000 + hhmm : hhmm);
  f.band_code = s.pick(bands);
  f.mode_letter = modes[s.below(sizeof modes - 1)];
  f.reports = s.pick(reports);
  f.name_field = s.pick(names);
  f.remarks_head = s.pick(remarks);
  f.rcv_flag = s.percent(70) ? '1' : ' ';
  f.send_flag = s.percent(80) ? '1' : ' ';
  f.qsl_mark = s.pick(qsl_marks);
  f.area_code = s.percent(97) ? areas[s.below(areas.size())].code : missing_code(s, held);
  f.remarks_tail = s.pick(tails);
  return f;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) {
    std::cerr << "make_bench_inputs: cannot write " << path << "\n";
    std::exit(1);
  }
}

void write_log(const std::filesystem::path& path, std::size_t n, unsigned long_call_percent,
               const std::vector<fx::area_entry>& areas, const std::set<std::string>& held) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  sequence s(0x5eed0000 + n);
  for (std::size_t i = 0; i < n; ++i) {
    const fx::log_fields contact = make_contact(s, i, long_call_percent, areas, held);
    const std::string record = fx::make_log_record(contact);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
  if (!out.flush()) {
    std::cerr << "make_bench_inputs: cannot write " << path << "\n";
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  unsigned long long long_call_percent = 1;
  if (argc > 2 && std::string(argv[1]) == "--long-calls") {
    if (!logxfer::bench::parse_count(argv[2], long_call_percent) || long_call_percent > 100) {
      std::cerr << "make_bench_inputs: not a percentage: " << argv[2] << "\n";
      return 2;
    }
    first = 3;
  }
  if (argc < first + 2) {
    std::cerr << "usage: make_bench_inputs [--long-calls PERCENT] OUT_DIR N [N ...]\n";
    return 2;
  }
  const std::filesystem::path dir = argv[first];
  std::filesystem::create_directories(dir);

  sequence s(0xA11A);
  const std::vector<fx::area_entry> areas = make_areas(s);
  std::set<std::string> held;
  std::vector<std::string> records;
  for (const fx::area_entry& a : areas) {
    held.insert(fx::area_entry_bytes(a).substr(0, 6));
    records.push_back(fx::area_entry_bytes(a));
  }
  write_file(dir / "ALLJA.TXT", fx::make_area_text(areas));

  // The dBASE form in shuffled order (Fisher-Yates with the same fixed sequence).
  for (std::size_t i = records.size() - 1; i > 0; --i) {
    std::swap(records[i], records[s.below(i + 1)]);
  }
  write_file(dir / "ALLJA.DBF", fx::make_dbase_table(records));

  for (int a = first + 1; a < argc; ++a) {
    unsigned long long n = 0;
    if (!logxfer::bench::parse_count(argv[a], n)) {
      std::cerr << "make_bench_inputs: not a record count: " << argv[a] << "\n";
      return 2;
    }
    const std::string name =
        "LOG_" + std::to_string(n) + "_long" + std::to_string(long_call_percent) + ".ZQ";
    write_log(dir / name, n, static_cast<unsigned>(long_call_percent), areas, held);
  }
  return 0;
}
