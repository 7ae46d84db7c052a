// SPDX-License-Identifier: MIT
// Area tables in the dBASE form written by independent writers from Debian's archive: shapelib's
// dbfcreate and dbfadd, Python's dbf and GDAL's ogr2ogr. Loaded by the program, each gives the
// same entries as the same code,name list in the text form, Shift_JIS names included.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "area/area_table.h"
#include "area_tables.h"
#include "console_texts.h"
#include "error_capture.h"
#include "files.h"
#include "interop.h"
#include "japanese_texts.h"
#include "temp_dir.h"

namespace logxfer {
namespace {

using interop::hex;
using interop::python;
using interop::run_program;
using interop::runs;
using testing::entries_of;
namespace ja = testing::ja;
using testing::error_stream_capture;
using testing::temp_dir;
using testing::write_file;

struct area {
  std::string code;
  std::string name;
  bool deleted = false;  // written, then marked deleted: not an entry of the table
};

// Fictional areas; the names in Shift_JIS read Tokyo-to Shinjuku-ku, and a kanji whose second
// byte is 0x5C followed by half-width katakana.
const std::vector<area> areas = {
    {"1001", "KUMOGAWA CITY"},
    {"100101", "KUMOGAWA KITA WARD"},
    {"100102", ja::tokyo_to.sjis + ja::shinjuku_ku.sjis},
    {"1002", ja::hyo.sjis + ja::katakana.sjis},
    {"11001", "AONUMA GUN"},
    {"1101", ""},
    {"12002", "KAZEMACHI GUN NISHI DISTRICT"},  // 28 characters, the whole field
};

std::vector<area> reversed(std::vector<area> list) { return {list.rbegin(), list.rend()}; }

std::string padded(const std::string& text, std::size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

// The same list in the text form: per line the code and the name, each filled up with blanks
// to the width of its dBASE field, as the dBASE records hold them.
std::string text_form(const std::vector<area>& list, std::size_t name_width) {
  std::string text;
  for (const area& a : list) {
    if (!a.deleted) text += padded(a.code, 6) + padded(a.name, name_width) + "\r\n";
  }
  return text;
}

class AreaWriters : public ::testing::Test {
 protected:
  struct loaded {
    area_load_result raw_result;  // the loader's own result: the count and the order
    std::vector<std::string> raw;
    std::vector<std::string> ordered;  // after load_area_table
  };

  loaded load(const std::string& path,
              area_load_result (*loader)(area_table&, const std::string&, progress_sink&)) {
    error_stream_capture quiet(dir);
    loaded out;
    area_table raw;
    EXPECT_TRUE(raw.obtain_storage());
    out.raw_result = loader(raw, path, console_progress());
    out.raw = entries_of(raw, out.raw_result.count);
    area_table table;
    const std::int16_t n = load_area_table(table, path, "", console_progress());
    out.ordered = entries_of(table, n);
    return out;
  }

  // The table the writer made at dbase_path gives what the text form of the list gives.
  void expect_same_as_text_form(const std::string& dbase_path, const std::vector<area>& list,
                                std::size_t name_width) {
    const std::string text_path = dir / "ALLJA.TXT";
    write_file(text_path, text_form(list, name_width));
    const loaded from_text = load(text_path, load_area_text);
    const loaded from_dbase = load(dbase_path, load_area_dbase);
    EXPECT_EQ(from_dbase.raw_result.count, from_text.raw_result.count);
    EXPECT_EQ(from_dbase.raw_result.ordered, from_text.raw_result.ordered);
    ASSERT_EQ(from_dbase.raw.size(), from_text.raw.size());
    for (std::size_t i = 0; i < from_text.raw.size(); ++i) {
      EXPECT_EQ(hex(from_dbase.raw[i]), hex(from_text.raw[i])) << "entry " << i;
    }
    EXPECT_EQ(from_dbase.ordered, from_text.ordered);
    // Every entry is the whole 34 characters of code and name.
    for (const std::string& e : from_dbase.ordered) EXPECT_EQ(e.size(), 34u) << e;
  }

  temp_dir dir;
};

TEST_F(AreaWriters, ShapelibDbfcreateAndDbfadd) {
  LOGXFER_REQUIRE_READER(runs({"sh", "-c", "command -v dbfcreate && command -v dbfadd"}),
                         "shapelib's dbfcreate and dbfadd", "shapelib");
  for (const auto& list : {areas, reversed(areas)}) {
    // dbfcreate names the file with a lower-case extension whatever it is given.
    const std::string path = dir / "shapelib.dbf";
    std::remove(path.c_str());
    auto created = run_program({"dbfcreate", path, "-s", "CODE", "6", "-s", "NAME", "28"});
    ASSERT_EQ(created.status, 0) << created.err;
    for (const area& a : list) {
      auto added = run_program({"dbfadd", path, a.code, a.name});
      ASSERT_EQ(added.status, 0) << added.err;
    }
    expect_same_as_text_form(path, list, 28);
  }
}

// Feeds the writer script one line per area: code and name in hex, and "deleted".
std::string script_input(const std::vector<area>& list) {
  std::string input;
  for (const area& a : list) {
    input += hex(a.code) + " " + (a.name.empty() ? "-" : hex(a.name));
    input += a.deleted ? " deleted\n" : "\n";
  }
  return input;
}

TEST_F(AreaWriters, PythonDbfWithDeletedRecords) {
  LOGXFER_REQUIRE_READER(runs({python, "-c", "import dbf"}), "Python's dbf", "python3-dbf");
  const std::string writer = std::string(LOGXFER_SOURCE_DIR) + "/tests/interop/dbf_write_area.py";
  std::vector<area> with_deleted = areas;
  with_deleted.insert(with_deleted.begin() + 2, {"100101", "STRUCK OUT", true});
  with_deleted.push_back({"0001", "STRUCK OUT LAST", true});
  for (const auto& list : {areas, reversed(areas), with_deleted}) {
    const std::string path = dir / "PYDBF.DBF";
    std::remove(path.c_str());
    auto written = run_program({python, writer, path, "28"}, script_input(list));
    ASSERT_EQ(written.status, 0) << written.err;
    expect_same_as_text_form(path, list, 28);
  }
}

TEST_F(AreaWriters, GdalOgr2ogrFromCsvWithNarrowAndWideNames) {
  LOGXFER_REQUIRE_READER(runs({"ogr2ogr", "--version"}), "GDAL's ogr2ogr", "gdal-bin");
  std::vector<area> long_names = areas;
  long_names.push_back({"13001", "A NAME LONGER THAN THE TWENTY-EIGHT OF AN ENTRY"});
  for (std::size_t name_width : {28u, 40u}) {
    const auto& list = name_width == 28 ? areas : long_names;
    std::string csv = "CODE,NAME\n";
    for (const area& a : list) csv += a.code + "," + a.name + "\n";
    write_file(dir / "areas.csv", csv);
    write_file(dir / "areas.csvt",
               "\"String(6)\",\"String(" + std::to_string(name_width) + ")\"\n");
    const std::string path = dir / "OGR.dbf";
    std::remove(path.c_str());
    // ENCODING with no value: the bytes of the list as they are, without recoding.
    auto written = run_program(
        {"ogr2ogr", "-f", "ESRI Shapefile", "-lco", "ENCODING=", path, dir / "areas.csv"});
    ASSERT_EQ(written.status, 0) << written.err;
    expect_same_as_text_form(path, list, name_width);
  }
}

}  // namespace
}  // namespace logxfer
