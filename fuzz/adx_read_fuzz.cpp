// SPDX-License-Identifier: MIT
// Fuzz target: any bytes read as an ADX file.
//
// Invariants: the reader ends with records or with a plain error, never a crash; no record holds
// more than adif_limits allow; and the records, written again as ADX and read back, are the
// same fields with the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "adif/adif_record_text.h"
#include "adif/adx_reader.h"
#include "adif_read_check.h"
#include "console/console.h"
#include "fuzz_support.h"

namespace {

using namespace logxfer;
using namespace logxfer::fuzzing;

bool read_all(std::string_view bytes, std::vector<read_record>& out, std::string* again) {
  memory_source in(bytes, 4096);
  adx_reader reader(in, "fuzz.adx");
  adif_record r;
  try {
    while (reader.next(r)) {
      FUZZ_CHECK(r.size() <= adif_limits::fields);
      out.push_back(copy_of(r));
      // An XML parser hands on only what XML can carry, so every record can be written again.
      if (again != nullptr) FUZZ_CHECK(append_adx_record(*again, r));
    }
  } catch (const plain_error&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<read_record> first;
  std::string again(adx_file_start);
  if (!read_all(bytes_of(data, size), first, &again)) return 0;
  again += adx_file_end;
  std::vector<read_record> second;
  FUZZ_CHECK(read_all(again, second, nullptr));
  FUZZ_CHECK(second == first);
  return 0;
}
