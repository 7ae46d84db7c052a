// SPDX-License-Identifier: MIT
// make_samples SOURCE_DIR OUT_DIR
// Reads SOURCE_DIR/station_log.txt and SOURCE_DIR/area_table.txt and writes
// OUT_DIR/SAMPLE.ZQ, OUT_DIR/ALLJA.TXT and OUT_DIR/ALLJA.DBF.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "samples.h"

namespace {

namespace fs = std::filesystem;

// Tells file failures apart by type; main catches it through std::exception and prints its
// message.
class io_error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw io_error("cannot open '" + path.string() + "' for reading");
  }
  std::ostringstream contents;
  contents << in.rdbuf();
  if (in.bad()) {
    throw io_error("cannot read '" + path.string() + "'");
  }
  return contents.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  // Binary mode matters for the area text, whose lines already end in CR LF: on Windows, text mode
  // would add a second CR.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    throw io_error("cannot open '" + path.string() + "' for writing");
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test flushes buffered bytes, so a full disk is noticed here; the destructor
  // would hide that failure.
  out.close();
  if (!out) {
    throw io_error("cannot write '" + path.string() + "'");
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage exits with 2, a failure while building or writing with 1.
  if (argc != 3) {
    std::cerr << "usage: make_samples SOURCE_DIR OUT_DIR\n";
    return 2;
  }
  const fs::path source_dir = argv[1];
  const fs::path out_dir = argv[2];
  try {
    // All three files are built in memory before the output directory is touched, so a bad source
    // line leaves existing samples as they were.
    const logxfer::fixtures::sample_files files = logxfer::fixtures::build_samples(
        read_file(source_dir / "station_log.txt"), read_file(source_dir / "area_table.txt"));
    // Passing an error code avoids the throwing overload and lets the message name the directory.
    // A directory that already exists is no error.
    std::error_code error;
    fs::create_directories(out_dir, error);
    if (error) {
      throw io_error("cannot create '" + out_dir.string() + "': " + error.message());
    }
    write_file(out_dir / "SAMPLE.ZQ", files.station_log);
    write_file(out_dir / "ALLJA.TXT", files.area_text);
    write_file(out_dir / "ALLJA.DBF", files.area_dbase);
  } catch (const std::exception& e) {
    std::cerr << "make_samples: " << e.what() << '\n';
    return 1;
  }
  return 0;
}
