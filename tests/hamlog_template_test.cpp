// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_template.h"

#include <gtest/gtest.h>

#include <vector>

namespace logxfer {
namespace {

using bytes = std::vector<unsigned char>;

// Copies the half-open range from offset to offset + size, which must lie within the template
// because the iterators are not checked.
bytes template_range(std::size_t offset, std::size_t size) {
  return bytes(hamlog_template.begin() + offset, hamlog_template.begin() + offset + size);
}

TEST(HamlogTemplate, FileHeaderGivesVersionDateCountAndLengths) {
  // Numbers are stored low byte first: 0x0221 is 545, that is 32 + 16 * 32 + 1 for the header, the
  // descriptors and the terminator; 0x0087 is 135, the deletion flag and 134 bytes of fields.
  EXPECT_EQ(template_range(0, 12),
            (bytes{0x03, 0x5C, 0x05, 0x03, 0x00, 0x00, 0x00, 0x00, 0x21, 0x02, 0x87, 0x00}));
  EXPECT_EQ(template_range(12, 20), bytes(20, 0x00));
}

TEST(HamlogTemplate, CallsDescriptorByteForByte) {
  EXPECT_EQ(template_range(32, 32),
            (bytes{0x43, 0x41, 0x4C, 0x4C, 0x53, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                   0x43, 0x0D, 0x00, 0x91, 0x67, 0x06, 0x00, 0x00, 0x00, 0x01, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

// Each address is the one before plus that field's length: CALLS at 0x0D with 6 bytes puts POTBL
// at 0x13. The last is 0x92, so only the low address byte varies.
TEST(HamlogTemplate, EveryDescriptorNamesItsFieldWithLengthAndAddress) {
  struct {
    const char* name;
    std::size_t at;
    unsigned char length;
    unsigned char address_low;
  } fields[] = {
      {"CALLS", 32, 6, 0x0D},  {"POTBL", 64, 3, 0x13},  {"DATE", 96, 6, 0x16},
      {"TIME", 128, 5, 0x1C},  {"HIS", 160, 3, 0x21},   {"MY", 192, 3, 0x24},
      {"FREQ", 224, 4, 0x27},  {"MODE", 256, 3, 0x2B},  {"CODE", 288, 6, 0x2E},
      {"NAME", 320, 12, 0x34}, {"QTH", 352, 28, 0x40},  {"GLID", 384, 6, 0x5C},
      {"QSL", 416, 1, 0x62},   {"RMKS", 448, 46, 0x63}, {"SEND", 480, 1, 0x91},
      {"RCV", 512, 1, 0x92},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.name);
    // Filled with zeros to the full 11 bytes, so the padding behind a short name is compared too.
    bytes name(11, 0x00);
    for (std::size_t i = 0; f.name[i] != '\0'; ++i) name[i] = f.name[i];
    EXPECT_EQ(template_range(f.at, 11), name);
    EXPECT_EQ(hamlog_template[f.at + 11], 'C');
    EXPECT_EQ(template_range(f.at + 12, 4), (bytes{f.address_low, 0x00, 0x91, 0x67}));
    EXPECT_EQ(hamlog_template[f.at + 16], f.length);
    EXPECT_EQ(template_range(f.at + 17, 3), bytes(3, 0x00));
    EXPECT_EQ(hamlog_template[f.at + 20], 0x01);
    // With this range the checks cover all 32 bytes of the descriptor.
    EXPECT_EQ(template_range(f.at + 21, 11), bytes(11, 0x00));
  }
}

}  // namespace
}  // namespace logxfer
