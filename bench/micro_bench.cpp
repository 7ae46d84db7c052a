// SPDX-License-Identifier: MIT
// Micro-benchmarks of the per-record path: decoding a record, the listing line, the HAMLOG
// record image with its area lookup, one lookup in a full table by binary search and through the
// code index, and the progress counter.
// The standard streams are pointed at /dev/null, so that only the formatting and buffering are
// measured.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "area/area_table.h"
#include "console/console.h"
#include "fixtures.h"
#include "hamlog/hamlog_record.h"
#include "host/dos_io.h"
#include "station_log/log_record.h"

namespace {

using namespace logxfer;
namespace fx = logxfer::fixtures;

constexpr std::int16_t full_table = area_entries_max;  // 7,999 entries

// The code of entry i: six digits, ascending with i.
std::string code_of(int i) {
  char code[16];
  std::snprintf(code, sizeof code, "%06d", 100000 + 7 * i);
  return code;
}

// A full table in code order, made once.
const area_table& table() {
  static area_table* t = [] {
    auto* made = new area_table;
    made->obtain_storage();
    for (std::int16_t i = 0; i < full_table; ++i) {
      const std::string text = code_of(i) + "KUMOGAWA MINAMI WARD        ";
      made->set_text(i, text.data(), text.size());
    }
    made->set_count(full_table);
    return made;
  }();
  return *t;
}

// 1,024 different records: every band and mode, both zones, hits and misses of the table.
const std::vector<log_record>& records() {
  static const std::vector<log_record> all = [] {
    static const std::int16_t bands[] = {2, 4, 7, 8, 14, 21, 28, 50, 145, 430, 1200, 2400};
    static const char modes[] = "ACFPRSacfprs";
    std::vector<log_record> out;
    for (int i = 0; i < 1024; ++i) {
      fx::log_fields f;
      f.serial = static_cast<std::int16_t>(1 + i * 29);
      f.call_field = fx::make_call_field(i % 100 == 0 ? "JX3ZZZY" : "JX1ABC", i % 7 ? "" : "3");
      f.date = 850101 + (i % 20) * 10000 + (i % 12) * 100 + i % 28;
      f.time_word = static_cast<std::int16_t>((i % 2 ? 10000 : 0) + (i % 24) * 100 + i % 60);
      f.band_code = bands[i % 12];
      f.mode_letter = modes[i % 12];
      f.reports = "599579";
      f.name_field = "HANAKO";
      f.remarks_head = "FB QSO";
      f.rcv_flag = i % 3 ? '1' : ' ';
      f.send_flag = i % 5 ? '1' : ' ';
      f.qsl_mark = 'J';
      f.area_code = i % 33 == 0 ? "099999" : code_of((i * 7919) % full_table);
      f.remarks_tail = "PORT";
      const std::string bytes = fx::make_log_record(f);
      log_record r;
      std::memcpy(r.bytes, bytes.data(), log_record_size);
      out.push_back(r);
    }
    return out;
  }();
  return all;
}

void discard_standard_streams() {
  static const bool done = [] {
    file_handle out, err;
    out.open("/dev/null", file_handle::mode::write_truncate);
    err.open("/dev/null", file_handle::mode::write_truncate);
    std_out().attach(std::move(out));
    std_err().attach(std::move(err));
    return true;
  }();
  (void)done;
}

void decode(benchmark::State& state) {
  const auto& all = records();
  std::size_t i = 0;
  for (auto _ : state) {
    log_texts t = decode_log_record(all[i++ % all.size()]);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(decode);

void listing_line(benchmark::State& state) {
  discard_standard_streams();
  const auto& all = records();
  std::vector<log_texts> texts;
  for (const log_record& r : all) texts.push_back(decode_log_record(r));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % all.size();
    char line[listing_line_max];
    std_out().write(line, format_listing_line(texts[k], all[k], line));
  }
}
BENCHMARK(listing_line);

void record_image(benchmark::State& state) {
  const auto& all = records();
  const area_table& t = table();
  std::vector<log_texts> texts;
  for (const log_record& r : all) texts.push_back(decode_log_record(r));
  std::size_t i = 0;
  for (auto _ : state) {
    const std::size_t k = i++ % all.size();
    hamlog_record image = build_hamlog_record(all[k], texts[k], t);
    benchmark::DoNotOptimize(image);
  }
}
BENCHMARK(record_image);

// Keys for lookups in the full table: codes it holds, or codes it does not, in an order the
// branch predictor cannot learn, as in a real log.
std::vector<std::string> lookup_keys(bool hit) {
  std::vector<std::string> keys;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 65536; ++i) {
    seed = seed * 1664525u + 1013904223u;
    std::string key = code_of(static_cast<int>((seed >> 8) % full_table));
    // Codes step by 7, so the next number lies between two codes of the table.
    if (!hit) key = std::to_string(std::stoi(key) + 1);
    keys.push_back(key);
  }
  return keys;
}

// One binary search in a 7,999-entry table: a code the table holds, or one it does not.
void find_area_in_full_table(benchmark::State& state) {
  const area_table& t = table();
  const std::vector<std::string> keys = lookup_keys(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    std::int16_t found = find_area(t, keys[i++ % keys.size()].c_str());
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(find_area_in_full_table)->ArgName("hit")->Arg(1)->Arg(0);

// The same lookups through the code index, as the record image makes them.
void find_area_text_in_full_table(benchmark::State& state) {
  const area_table& t = table();
  const std::vector<std::string> keys = lookup_keys(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    const char* text = find_area_text(t, keys[i++ % keys.size()].c_str());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(find_area_text_in_full_table)->ArgName("hit")->Arg(1)->Arg(0);

void progress_counter(benchmark::State& state) {
  discard_standard_streams();
  long count = 0;
  for (auto _ : state) show_progress(++count);
}
BENCHMARK(progress_counter);

}  // namespace

BENCHMARK_MAIN();
