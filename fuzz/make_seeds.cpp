// SPDX-License-Identifier: MIT
// make_seeds SAMPLES_SOURCE_DIR OUT_DIR
// Writes the seed corpora of the fuzz targets, one directory per target under OUT_DIR, from the
// sample sources in SAMPLES_SOURCE_DIR (station_log.txt, area_table.txt) and from fixtures made
// here from readable descriptions: the kinds of input the unit tests use.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "dbase/dbase_header.h"
#include "fixtures.h"
#include "hamlog/hamlog_template.h"
#include "samples.h"

namespace {

namespace fs = std::filesystem;
using namespace logxfer::fixtures;

using corpus = std::map<std::string, std::string>;  // file name -> bytes

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_corpus(const fs::path& dir, const corpus& files) {
  fs::create_directories(dir);
  for (const auto& [name, bytes] : files) {
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + (dir / name).string());
  }
}

// A literal with the zero bytes inside it.
template <std::size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

struct samples {
  std::vector<log_fields> log;
  std::vector<area_entry> areas;
  sample_files files;
};

std::vector<std::string> entry_texts(const std::vector<area_entry>& areas) {
  std::vector<std::string> out;
  for (const area_entry& a : areas) out.push_back(area_entry_bytes(a));
  return out;
}

// Records the sample log lacks: the edges of each field.
std::vector<log_fields> edge_records() {
  std::vector<log_fields> out;
  log_fields f;
  f.call_field = make_call_field("JX1ABCD");
  f.date = 991231;
  f.time_word = 19999;
  f.band_code = -1;
  f.mode_letter = 'x';
  f.reports = "59";
  f.name_field = "\x93\x8c\x8b\x9e\x93\x73";  // Shift_JIS
  f.area_code = "100101";
  out.push_back(f);
  f = {};
  f.serial = -32768;
  f.call_field = std::string("JX\0ABC", 6);
  f.date_bytes = std::array<unsigned char, 4>{0xFF, 0xFF, 0x7F, 0xFF};  // the largest MBF value
  f.time_word = -32768;
  f.band_code = 32767;
  f.mode_letter = '\0';
  f.area_code = std::string("10\0\0\0\0", 6);
  out.push_back(f);
  f = {};
  f.serial = 32767;
  f.call_field = make_call_field("JX9Z", "100");
  f.date = -921021;
  f.time_word = 10000;
  f.band_code = 145;
  f.mode_letter = 'P';
  f.rcv_flag = '1';
  f.send_flag = '1';
  f.qsl_mark = '\0';
  f.area_code = "999999";
  f.remarks_head = "REMARKS HEAD";
  f.remarks_tail = "TAIL**";
  out.push_back(f);
  return out;
}

corpus record_seeds(const samples& s) {
  corpus c;
  // Each record followed by the sample table as the target reads it: one entry per LF.
  std::string table;
  for (const std::string& e : entry_texts(s.areas)) table += e + "\n";
  int n = 0;
  for (const log_fields& f : s.log) {
    c["sample_" + std::to_string(++n)] = make_log_record(f) + table;
  }
  n = 0;
  for (const log_fields& f : edge_records()) {
    c["edge_" + std::to_string(++n)] = make_log_record(f) + table;
  }
  c["record_alone"] = make_log_record(s.log.front());
  return c;
}

corpus adif_seeds(const samples& s) {
  corpus c;
  // Each record followed by a QTH: an area name of the sample table, or Shift-JIS text with
  // bytes that are none.
  const std::vector<std::string> qths = {"KUMOGAWA CITY" + std::string(15, ' '),
                                         "\x93\x8c\x8b\x9e\x93\x73 A&B <C>",
                                         bytes("\x85\xa0\xfd\x01\x93"), ""};
  std::size_t n = 0;
  for (const log_fields& f : s.log) {
    ++n;
    c["sample_" + std::to_string(n)] = make_log_record(f) + qths[n % qths.size()];
  }
  n = 0;
  for (const log_fields& f : edge_records()) {
    ++n;
    c["edge_" + std::to_string(n)] = make_log_record(f) + qths[n % qths.size()];
  }
  return c;
}

// ADI files in the layouts real programs write, and the ways a file goes wrong.
corpus adi_read_seeds(const fs::path& source) {
  corpus c;
  c["sample"] = read_file(source / "SAMPLE.adi");
  c["wsjtx"] =
      "WSJT-X ADIF Export<eoh>\n<call:5>JA1XY <gridsquare:4>PM95 <mode:3>FT8 <rst_sent:3>-10 "
      "<qso_date:8>20240101 <time_on:6>235930 <band:3>20m <freq:9>14.075000 <eor>\n";
  c["typed"] = "<ADIF_VER:5>3.1.4<EOH><FREQ:5:N>7.074<QSO_DATE:8:D>20240101<CALL:3>K1A<EOR>";
  c["intl"] = "<EOH><CALL:6>JA1ABC<NAME:6>\xe5\xb1\xb1\xe7\x94\xb0<EOR>";
  c["lying_length"] = "<EOH><CALL:6>JA1<EOR><CALL:2>AB<EOR>";
  c["cut_tag"] = "<EOH><CALL:2>AB<EOR><MODE:2";
  c["nul"] = bytes("<EOH>\0<CALL:3>A\0B<EOR>\0");
  return c;
}

// The ADI seeds, each behind a byte that picks the reader threads and the parts' length.
corpus adi_parallel_seeds(const fs::path& source) {
  corpus c;
  for (const auto& [name, bytes] : adi_read_seeds(source)) {
    c[name + "_2_threads_parts_of_9"] = std::string(1, static_cast<char>(1 + (8 << 2))) + bytes;
    c[name + "_3_threads_parts_of_1"] = std::string(1, static_cast<char>(2)) + bytes;
  }
  return c;
}

corpus adx_read_seeds(const fs::path& source) {
  corpus c;
  c["sample"] = read_file(source / "SAMPLE.adx");
  c["app"] =
      "<?xml version=\"1.0\"?><ADX><HEADER><PROGRAMID>x</PROGRAMID></HEADER><RECORDS><RECORD>"
      "<CALL>JA1ABC</CALL><APP PROGRAMID=\"LOGXFER\" FIELDNAME=\"CODE\" TYPE=\"S\">100101</APP>"
      "<USERDEF FIELDNAME=\"X\">1</USERDEF><NAME_INTL>\xe5\xb1\xb1 &amp; &#13;</NAME_INTL>"
      "</RECORD></RECORDS></ADX>";
  c["broken"] = "<ADX><RECORDS><RECORD><CALL>AB</RECORD>";
  c["entity"] = "<!DOCTYPE ADX [<!ENTITY a \"aaaa\">]><ADX>&a;</ADX>";
  return c;
}

// HAMLOG CSV files as HAMLOG writes them and as they go wrong.
corpus hamlog_csv_seeds(const fs::path& source) {
  corpus c;
  c["sample"] = read_file(source / "SAMPLE.csv");
  c["quoted"] =
      "\"JA1ABC/3\",\"24/01/01\",\"00:30J\",\"599\",\"579\",\"7.026\",\"CW\",\"100101\",\"PM95\","
      "\"J* \",\"SATO, \"\"TARO\"\"\",\"TOKYO\r\nCHIYODA\",\"R1\",\"R2\",\"0\",\"\"\n";
  c["short"] = "W1AW,99/12/31,23:59U,59,57,14,FT4,,,,,,,\r\nJA1A,92/02/30,12:00J,,,,,,,,,,,\r\n";
  c["japanese"] =
      "JA1ABC,24/01/01,00:30J,,,430,FM,,,J**,\x8e\x52\x93\x63,\x93\x8c\x8b\x9e,,,0,\r\n";
  c["open_quote"] = "JA1ABC,\"24/01/01,00:30J\n";
  c["nul"] = bytes("JA1\0ABC,24/01/01,00:30J,,,,,,,,\0,,,\r\n\x1a");
  // Inputs that once broke the target: a mode ending in a zero byte, a control character as
  // the QSL route, a mode text of nine characters, zero bytes after a call's portable part, two
  // CRs before a line break inside quotes, a frequency outside the band its text names, a quote as
  // the QSL route.
  c["nul_mode"] = bytes("JA1ABC,24/01/01,00:30J,599,579,7,CW\0,,,J,,,,,0,\r\n");
  c["control_route"] = "JA1ABC,24/01/01,00:30J,,,,,,,\x1e**,,,,,0,\r\n";
  c["long_mode"] = "JA1ABC,24/01/01,00:30J,,,,CONTESTIA,,,,,,,,0,\r\n";
  // A quoted call beginning with Ctrl-Z, which the writer must quote again.
  c["end_mark_call"] = "\"\x1a\x1aJA1ABC\",24/01/01,00:30J,,,,,,,,,,,,0,\r\n";
  c["nul_call"] = bytes("\"JA1ABC/3\0\0\0\",24/01/01,00:30J,,,,,,,,,,,\r\n");
  c["band_text_outside"] = "JA1ABC,24/01/01,00:30J,,,0.50,,,,,,,,,0,\r\n";
  c["slash_at_end"] = "JA1ABC/02/,99/12/31,23:59U,59,57,14,FT4,,,,,,,\r\n";
  c["quote_route"] = "JA1ABC,24/01/01,00:30J,,,,,,,\"\"\"**\",,,,,0,\r\n";
  c["band_text_frequency"] = "JA1ABC,24/01/01,00:30J,,,5.0,,,,,,,,,0,\r\n";
  c["crs_in_quotes"] = "JA1ABC,24/01/01,00:30J,,,,,,,,\"TOKYO\r\r\nCHIYODA\",,,,0,\r\n";
  // The shapes other programs write: CR alone, times and dates of other forms, a byte order
  // mark and UTF-8 text, a frequency at a band's edge, texts beyond HAMLOG's widths.
  c["cr_only"] =
      "JA1ABC,2026/1/5,0100J,,,7,CW,,,,,,,,0,\rJA1ABD,26/1/5,21:30:15Z,,,7,CW,,,,,,,,0,\r";
  c["utf8_mark"] =
      "\xef\xbb\xbf\"JA1ABC\",1949/01/02,12:00U,,,5.6G,wspr,,,,\xe5\xb1\xb1,,,R2,0,\r\n";
  // The mark's bytes behind an empty first field: no mark of the file.
  c["mark_in_later_field"] = ",,,,,,,,,,\xef\xbb\xbf,,,,,\r\n";
  c["band_edge"] = "JA1ABC,24/01/01,00:30J,-4,+7,.5042,OLIVIA,,pm95vq12,,,,,,0,\r\n";
  c["wide_texts"] =
      "JA1ABCDEFGHIJKLMNOPQRSTU,24/01/01,00:30J,5999,5999,14.07412345,ABCDEF,1234567,"
      "PM95VQ12,J**,AAAAAAAAAA\x8e\x52\x93\x63,QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ,,,0,\r\n";
  return c;
}

corpus area_text_seeds(const samples& s) {
  corpus c;
  c["sample"] = s.files.area_text;
  c["empty"] = "";
  c["lf_only"] = "100101SAMPLE CITY\n100102OTHER TOWN\n";
  c["no_last_line_end"] = "100101SAMPLE CITY\r\n100102OTHER TOWN";
  c["ctrl_z_inside"] =
      "100101SAMPLE CITY\r\n\x1a"
      "100102AFTER THE END\r\n";
  c["lone_cr"] = "100101SAMPLE\rCITY\r\n\r\r\n";
  c["unordered"] = "2001  SECOND\r\n1001  FIRST\r\n1001  FIRST AGAIN\r\n15\r\n\r\n";
  c["line_of_127"] = std::string(127, 'A') + "\r\n100101NEXT\r\n";
  c["line_of_200"] = "1001" + std::string(196, 'B') + "\r\n";
  c["zero_bytes"] = bytes(
      "10\0"
      "0101X\r\n100102\0NAME\r\n");
  c["shift_jis"] = "100101\x93\x8c\x8b\x9e\x93\x73\r\n100102\xb6\xc0\xb6\xc5\r\n";
  c["at_the_limit"] = std::string(7999, '\n');
  // The reader takes the file in blocks of 16 KiB: a CR LF astride the first block boundary,
  // then a lone CR astride the second.
  std::string blocks;
  while (blocks.size() + 40 < 16383) blocks += "100101" + std::string(32, 'N') + "\r\n";
  blocks += std::string(16383 - blocks.size(), 'M') + "\r\n";
  while (blocks.size() + 40 < 32767) blocks += "100102" + std::string(32, 'O') + "\r\n";
  blocks += std::string(32767 - blocks.size(), 'P') + "\rQ\r\n";
  c["block_boundaries"] = blocks;
  c["past_the_limit"] = std::string(8000, '\n');
  return c;
}

corpus area_dbase_seeds(const samples& s) {
  const std::vector<std::string> entries = entry_texts(s.areas);
  const std::vector<std::string> few(entries.begin(), entries.begin() + 4);
  corpus c;
  c["sample"] = s.files.area_dbase;
  c["empty_file"] = "";
  c["header_only"] = make_dbase_table({});
  c["short_header"] = make_dbase_table(few).substr(0, 11);
  dbase_table_options o;
  o.deleted = {1, 2};
  c["deleted"] = make_dbase_table(few, o);
  o = {};
  o.record_count = 10;
  c["count_above_records"] = make_dbase_table(few, o);
  o.eof_mark = false;
  c["count_above_records_no_mark"] = make_dbase_table(few, o);
  o = {};
  o.record_length = 20;
  c["record_length_20"] = make_dbase_table(few, o);
  o.record_length = 300;
  c["record_length_300"] = make_dbase_table(few, o);
  o.record_length = 1;
  c["record_length_1"] = make_dbase_table(few, o);
  o.record_length = 0;
  c["record_length_0"] = make_dbase_table(few, o);
  o = {};
  o.header_length = 200;
  c["header_length_200"] = make_dbase_table(few, o);
  o.header_length = 40;
  c["header_length_40"] = make_dbase_table(few, o);
  o = {};
  o.record_count = 7999;
  c["count_7999"] = make_dbase_table(few, o);
  o.record_count = 8000;
  c["count_8000"] = make_dbase_table(few, o);
  o.record_count = 0x80000004u;
  c["count_bit_31"] = make_dbase_table(few, o);
  c["unordered"] = make_dbase_table({few[3], few[0], few[2], few[0]});
  c["zero_bytes"] = make_dbase_table({std::string("1001\0\0NAME", 10), std::string("\0", 1)});
  return c;
}

// A database of this layout: the template's header with a count, records of one letter each,
// and what follows them.
std::string database(std::uint32_t count, int records, const std::string& tail,
                     std::size_t header_length = logxfer::hamlog_header_length) {
  std::string file(reinterpret_cast<const char*>(logxfer::hamlog_template.data()),
                   logxfer::hamlog_header_length);
  file.resize(header_length, '\0');
  logxfer::put_le32(file.data() + logxfer::dbase_count_offset, count);
  logxfer::put_le16(file.data() + logxfer::dbase_header_length_offset,
                    static_cast<std::uint16_t>(header_length));
  for (int r = 0; r < records; ++r) file += " " + std::string(134, static_cast<char>('a' + r));
  return file + tail;
}

corpus hamlog_db_seeds() {
  const std::string template_bytes(reinterpret_cast<const char*>(logxfer::hamlog_template.data()),
                                   logxfer::hamlog_template.size());
  corpus c;
  // The first byte: records to append (low two bits), bit 7 for a database not yet there.
  c["created"] = "\x83";
  c["template_plus_one"] = "\x01" + template_bytes;
  c["template_plus_three"] = "\x03" + template_bytes;
  c["three_records"] = "\x02" + database(3, 3, "\x1a");
  c["junk_behind"] = "\x01" + database(2, 4,
                                       "\x1a"
                                       "JUNK");
  c["no_mark"] = "\x01" + database(2, 2, "");
  c["longer_header"] = "\x02" + database(1, 1, "\x1a", 600);
  c["count_beyond_end"] = "\x01" + database(5, 2, "\x1a");
  c["header_below_545"] = "\x01" + database(0, 0, "\x1a", 544);
  std::string other_length = database(1, 1, "\x1a");
  logxfer::put_le16(other_length.data() + logxfer::dbase_record_length_offset, 134);
  c["record_length_134"] = "\x01" + other_length;
  c["short_file"] = "\x01" + template_bytes.substr(0, 11);
  c["empty_file"] = std::string("\x01", 1);
  c["text_file"] =
      "\x01"
      "100101SAMPLE CITY\r\n100102OTHER TOWN\r\n";
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_seeds SAMPLES_SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  try {
    const fs::path source = argv[1];
    const fs::path out = argv[2];
    const std::string log_source = read_file(source / "station_log.txt");
    const std::string area_source = read_file(source / "area_table.txt");
    samples s;
    s.log = parse_station_log(log_source, "station_log.txt");
    s.areas = parse_area_table(area_source, "area_table.txt");
    s.files = build_samples(log_source, area_source);
    write_corpus(out / "record", record_seeds(s));
    write_corpus(out / "area_text", area_text_seeds(s));
    write_corpus(out / "area_dbase", area_dbase_seeds(s));
    write_corpus(out / "hamlog_db", hamlog_db_seeds());
    write_corpus(out / "adif", adif_seeds(s));
    write_corpus(out / "adi_read", adi_read_seeds(source));
    write_corpus(out / "adi_parallel", adi_parallel_seeds(source));
    write_corpus(out / "adx_read", adx_read_seeds(source));
    write_corpus(out / "hamlog_csv", hamlog_csv_seeds(source));
  } catch (const std::exception& e) {
    std::cerr << "make_seeds: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
