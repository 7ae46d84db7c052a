#include "hamlog/hamlog_bands.h"

#include <cstdio>

namespace logxfer {

namespace {

constexpr std::uint64_t khz = 1000;
constexpr std::uint64_t mhz = 1000 * khz;

// ADIF 3.1.4's bands that an amateur station in Japan or abroad may log, with the FREQ text of
// each: the station log's band_text for the codes it has, HAMLOG's habit of MHz (G for GHz) for
// the others.
//   BAND     LOW (Hz)             HIGH (Hz)            FREQ    CSV MHz
constexpr hamlog_band bands[] = {
    {"2190m", 135700, 137800, "0.13", "0.136"},
    {"630m", 472 * khz, 479 * khz, "0.47", "0.472"},
    {"560m", 501 * khz, 504 * khz, "0.50", "0.501"},
    {"160m", 1800 * khz, 2000 * khz, "1.9", "1.9"},
    {"80m", 3500 * khz, 4000 * khz, "3.5", "3.5"},
    {"60m", 5060 * khz, 5450 * khz, "5", "5"},
    {"40m", 7000 * khz, 7300 * khz, "7", "7"},
    {"30m", 10100 * khz, 10150 * khz, "10", "10"},
    {"20m", 14000 * khz, 14350 * khz, "14.", "14"},
    {"17m", 18068 * khz, 18168 * khz, "18", "18"},
    {"15m", 21000 * khz, 21450 * khz, "21", "21"},
    {"12m", 24890 * khz, 24990 * khz, "24", "24"},
    {"10m", 28000 * khz, 29700 * khz, "28", "28"},
    {"8m", 40 * mhz, 45 * mhz, "40", "40"},
    {"6m", 50 * mhz, 54 * mhz, "50", "50"},
    {"4m", 70 * mhz, 71 * mhz, "70", "70"},
    {"2m", 144 * mhz, 148 * mhz, "144", "144"},
    {"1.25m", 222 * mhz, 225 * mhz, "222", "222"},
    {"70cm", 420 * mhz, 450 * mhz, "430", "430"},
    {"33cm", 902 * mhz, 928 * mhz, "902", "902"},
    {"23cm", 1240 * mhz, 1300 * mhz, "1200", "1200"},
    {"13cm", 2300 * mhz, 2450 * mhz, "2400", "2400"},
    {"9cm", 3300 * mhz, 3500 * mhz, "3400", "3400"},
    {"6cm", 5650 * mhz, 5925 * mhz, "5600", "5600"},
    {"3cm", 10000 * mhz, 10500 * mhz, "10G", "10000"},
    {"1.25cm", 24000 * mhz, 24250 * mhz, "24G", "24000"},
    {"6mm", 47000 * mhz, 47200 * mhz, "47G", "47000"},
    {"4mm", 75500 * mhz, 81000 * mhz, "75G", "75500"},
    {"2mm", 134000 * mhz, 149000 * mhz, "134G", "134000"},
    {"1mm", 241000 * mhz, 250000 * mhz, "241G", "241000"},
};

// Further texts that name a band: the station log's other codes (3.8, 144 for its code 145,
// 1296, and 1000, the cut text of its code 10000) and the CSV's MHz texts.
struct band_alias {
  const char* text;
  const char* band;
};
constexpr band_alias band_aliases[] = {
    {"1.8", "160m"},   {"3.8", "80m"},    {"14", "20m"},       {"145", "2m"},     {"1296", "23cm"},
    {"1000", "3cm"},   {"10000", "3cm"},  {"24000", "1.25cm"}, {"47000", "6mm"},  {"75500", "4mm"},
    {"134000", "2mm"}, {"241000", "1mm"}, {"0.136", "2190m"},  {"0.472", "630m"}, {"0.501", "560m"},
};

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return false;
  }
  return true;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// MODE texts and the ADIF mode and submode each stands for. The first row of a pair is the
// text written for it; db_text, where given, is HAMLOG's own three letters for it.
struct mode_row {
  const char* text;
  const char* mode;
  const char* submode;
  const char* db_text;
};
constexpr mode_row modes[] = {
    {"CW", "CW", "", nullptr},
    {"SSB", "SSB", "", nullptr},
    {"USB", "SSB", "USB", nullptr},
    {"LSB", "SSB", "LSB", nullptr},
    {"AM", "AM", "", nullptr},
    {"FM", "FM", "", nullptr},
    {"RTTY", "RTTY", "", "RTY"},
    {"RTY", "RTTY", "", nullptr},
    {"PKT", "PKT", "", nullptr},
    {"FT8", "FT8", "", nullptr},
    {"FT4", "MFSK", "FT4", nullptr},
    {"FST4", "MFSK", "FST4", nullptr},
    {"JS8", "MFSK", "JS8", nullptr},
    {"Q65", "MFSK", "Q65", nullptr},
    {"JT65", "JT65", "", nullptr},
    {"JT9", "JT9", "", nullptr},
    {"JT4", "JT4", "", nullptr},
    {"MSK144", "MSK144", "", nullptr},
    {"PSK31", "PSK", "PSK31", nullptr},
    {"PSK63", "PSK", "PSK63", nullptr},
    {"PSK", "PSK", "", nullptr},
    {"SSTV", "SSTV", "", nullptr},
    {"ATV", "ATV", "", nullptr},
    {"FAX", "FAX", "", nullptr},
    {"HELL", "HELL", "", nullptr},
    {"OLIVIA", "OLIVIA", "", nullptr},
    {"DV", "DIGITALVOICE", "", nullptr},
    {"DSTAR", "DIGITALVOICE", "DSTAR", nullptr},
    {"C4FM", "DIGITALVOICE", "C4FM", nullptr},
};

}  // namespace

const hamlog_band* hamlog_band_of_name(std::string_view band) {
  for (const hamlog_band& b : bands) {
    if (same_letters(band, b.band)) return &b;
  }
  return nullptr;
}

const hamlog_band* hamlog_band_of_text(std::string_view text, bool& exact) {
  exact = false;
  text = trimmed(text);
  if (text.empty()) return nullptr;
  for (const hamlog_band& b : bands) {
    if (same_letters(text, b.freq_text)) return &b;
  }
  for (const band_alias& a : band_aliases) {
    if (text == a.text) return hamlog_band_of_name(a.band);
  }
  std::uint64_t hz = 0;
  if (!parse_mhz(text, hz)) return nullptr;
  exact = true;
  for (const hamlog_band& b : bands) {
    if (hz >= b.low_hz && hz <= b.high_hz) return &b;
  }
  return nullptr;
}

bool parse_mhz(std::string_view text, std::uint64_t& hz) {
  std::uint64_t whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (i >= 7) return false;  // no amateur band lies at 10 THz or above
    whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  std::size_t digits = i;
  std::uint64_t fraction = 0;
  std::uint64_t scale = mhz;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      // Beyond the Hz the digits are read and dropped.
      if (scale > 1) {
        scale /= 10;
        fraction += scale * static_cast<std::uint64_t>(text[i] - '0');
      }
    }
  }
  if (i != text.size() || digits == 0) return false;
  hz = whole * mhz + fraction;
  return true;
}

std::size_t format_mhz(std::uint64_t hz, char* out) {
  const std::uint64_t in_khz = (hz + khz / 2) / khz;
  const int n = std::snprintf(out, mhz_text_max + 1, "%llu.%03llu",
                              static_cast<unsigned long long>(in_khz / 1000),
                              static_cast<unsigned long long>(in_khz % 1000));
  std::size_t length = static_cast<std::size_t>(n);
  while (out[length - 1] == '0') --length;
  if (out[length - 1] == '.') --length;
  return length;
}

adif_mode_pair adif_mode_of_hamlog(std::string_view text) {
  text = trimmed(text);
  for (const mode_row& m : modes) {
    if (same_letters(text, m.text)) return {m.mode, m.submode};
  }
  return {};
}

hamlog_mode_text hamlog_mode_of(std::string_view mode, std::string_view submode) {
  for (const mode_row& m : modes) {
    if (same_letters(mode, m.mode) && same_letters(submode, m.submode)) {
      return {m.text, m.db_text != nullptr ? m.db_text : m.text};
    }
  }
  const std::string_view text = submode.empty() ? mode : submode;
  return {text, text};
}

}  // namespace logxfer
