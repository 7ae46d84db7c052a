// SPDX-License-Identifier: MIT
#include "hamlog/hamlog_bands.h"

#include <algorithm>
#include <cstring>

#include "base/answer_cache.h"
#include "base/ascii.h"
#include "base/blank_text.h"
#include "base/decimal_text.h"
#include "contact/adif_modes.h"

namespace logxfer {

namespace {

constexpr std::uint64_t khz = 1000;
constexpr std::uint64_t mhz = 1000 * khz;

// ADIF 3.1.4's bands that an amateur station in Japan or abroad may log, with the FREQ text of
// each (the station log's band_text for the codes it has, HAMLOG's habit of MHz, G for GHz, for
// the others) and the text HAMLOG for Windows writes for it in its CSV file (k for kHz).
//   BAND     LOW (Hz)             HIGH (Hz)            FREQ    CSV
constexpr hamlog_band bands[] = {
    {"2190m", 135700, 137800, "0.13", "135k"},
    {"630m", 472 * khz, 479 * khz, "0.47", "475k"},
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
    {"3cm", 10000 * mhz, 10500 * mhz, "10G", "10G"},
    {"1.25cm", 24000 * mhz, 24250 * mhz, "24G", "24G"},
    {"6mm", 47000 * mhz, 47200 * mhz, "47G", "47G"},
    {"4mm", 75500 * mhz, 81000 * mhz, "75G", "75G"},
    {"2.5mm", 119980 * mhz, 123000 * mhz, "120G", "120G"},
    {"2mm", 134000 * mhz, 149000 * mhz, "134G", "134G"},
    {"1mm", 241000 * mhz, 250000 * mhz, "241G", "241G"},
};

// Further texts that name a band: the station log's other codes (3.8, 144 for its code 145,
// 1296, and 1000, the cut text of its code 10000), the CSV's MHz texts of this program's
// earlier versions, and HAMLOG for Windows' other forms (5.6G).
struct band_alias {
  std::string_view text;
  std::string_view band;
};
constexpr band_alias band_aliases[] = {
    {"1.8", "160m"},    {"3.8", "80m"},   {"14", "20m"},       {"145", "2m"},
    {"1296", "23cm"},   {"1000", "3cm"},  {"10000", "3cm"},    {"24000", "1.25cm"},
    {"47000", "6mm"},   {"75500", "4mm"}, {"134000", "2mm"},   {"241000", "1mm"},
    {"0.136", "2190m"}, {"5.6G", "6cm"},  {"120000", "2.5mm"}, {"0.472", "630m"},
    {"0.501", "560m"},
};

// MODE texts and the ADIF mode and submode each stands for. The first row of a pair is the
// text written for it; db_text, where given, is HAMLOG's own three letters for it.
struct mode_row {
  std::string_view text;
  std::string_view mode;
  std::string_view submode;
  std::string_view db_text;  // empty: the text itself
};
constexpr mode_row modes[] = {
    {"CW", "CW", "", ""},
    {"SSB", "SSB", "", ""},
    // HAMLOG logs a sideband as SSB; its USB and LSB texts are read as the sideband.
    {"SSB", "SSB", "USB", ""},
    {"SSB", "SSB", "LSB", ""},
    {"USB", "SSB", "USB", ""},
    {"LSB", "SSB", "LSB", ""},
    {"AM", "AM", "", ""},
    {"FM", "FM", "", ""},
    {"RTTY", "RTTY", "", "RTY"},
    {"RTY", "RTTY", "", ""},
    {"PKT", "PKT", "", ""},
    {"FT8", "FT8", "", ""},
    {"FT4", "MFSK", "FT4", ""},
    {"FST4", "MFSK", "FST4", ""},
    {"JS8", "MFSK", "JS8", ""},
    {"Q65", "MFSK", "Q65", ""},
    {"JT65", "JT65", "", ""},
    {"JT9", "JT9", "", ""},
    {"JT4", "JT4", "", ""},
    {"MSK144", "MSK144", "", ""},
    {"PSK31", "PSK", "PSK31", ""},
    {"PSK63", "PSK", "PSK63", ""},
    {"PSK", "PSK", "", ""},
    {"SSTV", "SSTV", "", ""},
    {"ATV", "ATV", "", ""},
    {"FAX", "FAX", "", ""},
    {"HELL", "HELL", "", ""},
    {"OLIVIA", "OLIVIA", "", ""},
    {"DV", "DIGITALVOICE", "", ""},
    {"DSTAR", "DIGITALVOICE", "DSTAR", ""},
    {"C4FM", "DIGITALVOICE", "C4FM", ""},
};

const hamlog_band* find_band_of_name(std::string_view band) {
  for (const hamlog_band& b : bands) {
    if (same_letters(band, b.band)) return &b;
  }
  return nullptr;
}

struct band_answer {
  const hamlog_band* band;
  bool exact;
};

// The longest of the texts that name a band: a longer text can only be a number of MHz, such
// as the frequency columns written to the Hz or to a tenth of a kHz ("14.0748").
constexpr std::size_t band_text_max = [] {
  std::size_t longest = 0;
  for (const hamlog_band& b : bands) {
    longest = std::max({longest, b.freq_text.size(), b.csv_text.size()});
  }
  for (const band_alias& a : band_aliases) longest = std::max(longest, a.text.size());
  return longest;
}();

band_answer find_band_of_text(std::string_view text);

const mode_row* find_mode_row(std::string_view mode, std::string_view submode) {
  for (const mode_row& m : modes) {
    if (same_letters(mode, m.mode) && same_letters(submode, m.submode)) return &m;
  }
  return nullptr;
}

}  // namespace

// Each contact's band is looked up by name more than once (its record, its key, its frequency
// text), and a log's bands are few: the answers are kept.
const hamlog_band* hamlog_band_of_name(std::string_view band) {
  static thread_local answer_cache<const hamlog_band*> cache;
  return cache.get({band}, [band] { return find_band_of_name(band); });
}

const hamlog_band* hamlog_band_of_text(std::string_view text, bool& exact) {
  static thread_local answer_cache<band_answer> cache;
  text = trim_blanks(text);
  // A text longer than a band's own texts is a frequency, read at once: such texts (the
  // frequencies to the Hz or to a tenth of a kHz) are seldom the same twice, and would only
  // push the few band texts out of the slots.
  const band_answer answer = text.size() > band_text_max
                                 ? find_band_of_text(text)
                                 : cache.get({text}, [text] { return find_band_of_text(text); });
  exact = answer.exact;
  return answer.band;
}

namespace {

band_answer find_band_of_text(std::string_view text) {
  if (text.empty()) return {nullptr, false};
  if (text.size() <= band_text_max) {
    for (const hamlog_band& b : bands) {
      if (same_letters(text, b.freq_text) || same_letters(text, b.csv_text)) return {&b, false};
    }
    for (const band_alias& a : band_aliases) {
      if (same_letters(text, a.text)) return {find_band_of_name(a.band), false};
    }
  }
  std::uint64_t hz = 0;
  if (!parse_mhz(text, hz)) return {nullptr, false};
  return {hamlog_band_of_hz(hz), true};
}

}  // namespace

const hamlog_band* hamlog_band_of_hz(std::uint64_t hz) {
  for (const hamlog_band& b : bands) {
    if (hz >= b.low_hz && hz <= b.high_hz) return &b;
  }
  return nullptr;
}

// 10 to the 0 to the 6: the decimals of a MHz text down to the Hz.
constexpr std::uint64_t powers_of_ten[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
constexpr int hz_decimals = 6;

bool parse_mhz(std::string_view text, std::uint64_t& hz) {
  std::uint64_t whole = 0;
  std::size_t i = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (i >= 7) return false;  // no amateur band lies at 10 THz or above
    whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  std::size_t digits = i;
  std::uint64_t fraction = 0;
  if (i < text.size() && text[i] == '.') {
    // The decimals down to the Hz, as a number of millionths; beyond them the digits are read
    // and dropped.
    int decimals = 0;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
      if (decimals < hz_decimals) {
        fraction = fraction * 10 + static_cast<std::uint64_t>(text[i] - '0');
        ++decimals;
      }
    }
    fraction *= powers_of_ten[hz_decimals - decimals];
  }
  if (i != text.size() || digits == 0) return false;
  hz = whole * mhz + fraction;
  return true;
}

namespace {

// format_mhz for one count of decimals, whose divisions the compiler then makes
// multiplications: a frequency column tries several counts for each contact.
template <int Decimals>
std::size_t format_mhz_to(std::uint64_t hz, char* out) {
  constexpr std::uint64_t scale = powers_of_ten[Decimals];
  constexpr std::uint64_t unit = mhz / scale;
  const std::uint64_t rounded = (hz + unit / 2) / unit;
  char digits[mhz_text_max];
  std::size_t n = 0;
  for (std::uint64_t whole = rounded / scale; n == 0 || whole > 0; whole /= 10) {
    digits[n++] = static_cast<char>('0' + whole % 10);
  }
  std::size_t length = 0;
  while (n > 0) out[length++] = digits[--n];
  std::uint64_t fraction = rounded % scale;
  if (fraction == 0) return length;
  out[length++] = '.';
  // The decimals but the zeros at their end (the fraction has a digit other than zero).
  std::size_t decimals = Decimals;
  for (; fraction % 10 == 0; fraction /= 10) --decimals;
  put_digits(out + length, static_cast<std::uint32_t>(fraction), decimals);
  length += decimals;
  return length;
}

}  // namespace

std::size_t format_mhz(std::uint64_t hz, char* out, int decimals) {
  switch (decimals) {
    case 1:
      return format_mhz_to<1>(hz, out);
    case 2:
      return format_mhz_to<2>(hz, out);
    case 3:
      return format_mhz_to<3>(hz, out);
    case 4:
      return format_mhz_to<4>(hz, out);
    case 5:
      return format_mhz_to<5>(hz, out);
    case 6:
      return format_mhz_to<6>(hz, out);
    default:
      return decimals > hz_decimals ? format_mhz_to<6>(hz, out) : format_mhz_to<0>(hz, out);
  }
}

adif_mode_pair adif_mode_of_hamlog(std::string_view text) {
  static thread_local answer_cache<adif_mode_pair> cache;
  text = trim_blanks(text);
  return cache.get({text}, [text] {
    for (const mode_row& m : modes) {
      if (same_letters(text, m.text)) return adif_mode_pair{m.mode, m.submode};
    }
    // A text of the field's width cut from a longer mode ("JT6", "OLI"): the one mode that
    // begins with it.
    const adif_mode_name named = adif_mode_of_text(text);
    return adif_mode_pair{named.mode, named.submode};
  });
}

hamlog_mode_text hamlog_mode_of(std::string_view mode, std::string_view submode) {
  // The row is kept, not the texts: without one they are the caller's own.
  static thread_local answer_cache<const mode_row*, 2> cache;
  const mode_row* m =
      cache.get({mode, submode}, [mode, submode] { return find_mode_row(mode, submode); });
  if (m != nullptr) return {m->text, m->db_text.empty() ? m->text : m->db_text};
  const std::string_view text = submode.empty() ? mode : submode;
  return {text, text};
}

}  // namespace logxfer
