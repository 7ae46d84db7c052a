// SPDX-License-Identifier: MIT
#include "contact/adif_modes.h"

#include <array>

#include "base/ascii.h"
#include "base/blank_text.h"

namespace logxfer {

namespace {

// One name of the enumerations: a mode (submode empty) or a submode of it.
struct mode_entry {
  // Submode rows repeat their mode's name in full, so one matching row gives both parts of the
  // answer. The prefix scan also compares these texts to tell whether two rows belong to the same
  // mode, so the spelling must agree in all rows of a mode.
  std::string_view mode;
  std::string_view submode;
};

// ADIF 3.1.4's Mode enumeration, each mode followed by its submodes.
constexpr mode_entry entries[] = {
    {"AM", ""},
    {"ARDOP", ""},
    {"ATV", ""},
    {"CHIP", ""},
    {"CHIP", "CHIP64"},
    {"CHIP", "CHIP128"},
    {"CLO", ""},
    {"CONTESTI", ""},
    {"CW", ""},
    {"CW", "PCW"},
    {"DIGITALVOICE", ""},
    {"DIGITALVOICE", "C4FM"},
    {"DIGITALVOICE", "DMR"},
    {"DIGITALVOICE", "DSTAR"},
    {"DIGITALVOICE", "FREEDV"},
    {"DIGITALVOICE", "M17"},
    {"DOMINO", ""},
    {"DOMINO", "DOMINOEX"},
    {"DOMINO", "DOMINOF"},
    {"DYNAMIC", ""},
    {"DYNAMIC", "VARA HF"},
    {"DYNAMIC", "VARA SATELLITE"},
    {"DYNAMIC", "VARA FM 1200"},
    {"DYNAMIC", "VARA FM 9600"},
    {"FAX", ""},
    {"FM", ""},
    {"FSK441", ""},
    {"FT8", ""},
    {"HELL", ""},
    {"HELL", "FMHELL"},
    {"HELL", "FSKHELL"},
    {"HELL", "HELL80"},
    {"HELL", "HELLX5"},
    {"HELL", "HELLX9"},
    {"HELL", "HFSK"},
    {"HELL", "PSKHELL"},
    {"HELL", "SLOWHELL"},
    {"ISCAT", ""},
    {"ISCAT", "ISCAT-A"},
    {"ISCAT", "ISCAT-B"},
    {"JT4", ""},
    {"JT4", "JT4A"},
    {"JT4", "JT4B"},
    {"JT4", "JT4C"},
    {"JT4", "JT4D"},
    {"JT4", "JT4E"},
    {"JT4", "JT4F"},
    {"JT4", "JT4G"},
    {"JT6M", ""},
    {"JT9", ""},
    {"JT9", "JT9-1"},
    {"JT9", "JT9-2"},
    {"JT9", "JT9-5"},
    {"JT9", "JT9-10"},
    {"JT9", "JT9-30"},
    {"JT9", "JT9A"},
    {"JT9", "JT9B"},
    {"JT9", "JT9C"},
    {"JT9", "JT9D"},
    {"JT9", "JT9E"},
    {"JT9", "JT9E FAST"},
    {"JT9", "JT9F"},
    {"JT9", "JT9F FAST"},
    {"JT9", "JT9G"},
    {"JT9", "JT9G FAST"},
    {"JT9", "JT9H"},
    {"JT9", "JT9H FAST"},
    {"JT44", ""},
    {"JT65", ""},
    {"JT65", "JT65A"},
    {"JT65", "JT65B"},
    {"JT65", "JT65B2"},
    {"JT65", "JT65C"},
    {"JT65", "JT65C2"},
    {"MFSK", ""},
    {"MFSK", "FSQCALL"},
    {"MFSK", "FST4"},
    {"MFSK", "FST4W"},
    {"MFSK", "FT4"},
    {"MFSK", "JS8"},
    {"MFSK", "JTMS"},
    {"MFSK", "MFSK4"},
    {"MFSK", "MFSK8"},
    {"MFSK", "MFSK11"},
    {"MFSK", "MFSK16"},
    {"MFSK", "MFSK22"},
    {"MFSK", "MFSK31"},
    {"MFSK", "MFSK32"},
    {"MFSK", "MFSK64"},
    {"MFSK", "MFSK64L"},
    {"MFSK", "MFSK128"},
    {"MFSK", "MFSK128L"},
    {"MFSK", "Q65"},
    {"MSK144", ""},
    {"MT63", ""},
    {"OLIVIA", ""},
    {"OLIVIA", "OLIVIA 4/125"},
    {"OLIVIA", "OLIVIA 4/250"},
    {"OLIVIA", "OLIVIA 8/250"},
    {"OLIVIA", "OLIVIA 8/500"},
    {"OLIVIA", "OLIVIA 16/500"},
    {"OLIVIA", "OLIVIA 16/1000"},
    {"OLIVIA", "OLIVIA 32/1000"},
    {"OPERA", ""},
    {"OPERA", "OPERA-BEACON"},
    {"OPERA", "OPERA-QSO"},
    {"PAC", ""},
    {"PAC", "PAC2"},
    {"PAC", "PAC3"},
    {"PAC", "PAC4"},
    {"PAX", ""},
    {"PAX", "PAX2"},
    {"PKT", ""},
    {"PSK", ""},
    {"PSK", "8PSK125"},
    {"PSK", "8PSK125F"},
    {"PSK", "8PSK125FL"},
    {"PSK", "8PSK250"},
    {"PSK", "8PSK250F"},
    {"PSK", "8PSK250FL"},
    {"PSK", "8PSK500"},
    {"PSK", "8PSK500F"},
    {"PSK", "8PSK1000"},
    {"PSK", "8PSK1000F"},
    {"PSK", "8PSK1200F"},
    {"PSK", "FSK31"},
    {"PSK", "PSK10"},
    {"PSK", "PSK31"},
    {"PSK", "PSK63"},
    {"PSK", "PSK63F"},
    {"PSK", "PSK63RC4"},
    {"PSK", "PSK63RC5"},
    {"PSK", "PSK63RC10"},
    {"PSK", "PSK63RC20"},
    {"PSK", "PSK63RC32"},
    {"PSK", "PSK125"},
    {"PSK", "PSK125RC4"},
    {"PSK", "PSK125RC5"},
    {"PSK", "PSK125RC10"},
    {"PSK", "PSK125RC12"},
    {"PSK", "PSK125RC16"},
    {"PSK", "PSK250"},
    {"PSK", "PSK250RC2"},
    {"PSK", "PSK250RC3"},
    {"PSK", "PSK250RC5"},
    {"PSK", "PSK250RC6"},
    {"PSK", "PSK250RC7"},
    {"PSK", "PSK500"},
    {"PSK", "PSK500RC2"},
    {"PSK", "PSK500RC3"},
    {"PSK", "PSK500RC4"},
    {"PSK", "PSK800RC2"},
    {"PSK", "PSK1000"},
    {"PSK", "PSK1000RC2"},
    {"PSK", "PSKAM10"},
    {"PSK", "PSKAM31"},
    {"PSK", "PSKAM50"},
    {"PSK", "PSKFEC31"},
    {"PSK", "QPSK31"},
    {"PSK", "QPSK63"},
    {"PSK", "QPSK125"},
    {"PSK", "QPSK250"},
    {"PSK", "QPSK500"},
    {"PSK", "SIM31"},
    {"PSK2K", ""},
    {"Q15", ""},
    {"QRA64", ""},
    {"QRA64", "QRA64A"},
    {"QRA64", "QRA64B"},
    {"QRA64", "QRA64C"},
    {"QRA64", "QRA64D"},
    {"QRA64", "QRA64E"},
    {"ROS", ""},
    {"ROS", "ROS-EME"},
    {"ROS", "ROS-HF"},
    {"ROS", "ROS-MF"},
    {"RTTY", ""},
    {"RTTY", "ASCI"},
    {"RTTYM", ""},
    {"SSB", ""},
    {"SSB", "LSB"},
    {"SSB", "USB"},
    {"SSTV", ""},
    {"T10", ""},
    {"THOR", ""},
    {"THOR", "THOR-M"},
    {"THOR", "THOR4"},
    {"THOR", "THOR5"},
    {"THOR", "THOR8"},
    {"THOR", "THOR11"},
    {"THOR", "THOR16"},
    {"THOR", "THOR22"},
    {"THOR", "THOR25X4"},
    {"THOR", "THOR50X1"},
    {"THOR", "THOR50X2"},
    {"THOR", "THOR100"},
    {"THRB", ""},
    {"THRB", "THRBX"},
    {"THRB", "THRBX1"},
    {"THRB", "THRBX2"},
    {"THRB", "THRBX4"},
    {"THRB", "THROB1"},
    {"THRB", "THROB2"},
    {"THRB", "THROB4"},
    {"TOR", ""},
    {"TOR", "AMTORFEC"},
    {"TOR", "GTOR"},
    {"TOR", "NAVTEX"},
    {"TOR", "SITORB"},
    {"V4", ""},
    {"VOI", ""},
    {"WINMOR", ""},
    {"WSPR", ""},
};

// Texts that begin the names of more than one mode, and the mode a cut field meant by them.
constexpr mode_entry preferred[] = {{"JT6", "JT65"}};

// The text a row is matched by: its submode where it has one, so that a submode row doesn't count
// as a match for its mode's name a second time.
std::string_view name_of(const mode_entry& e) { return e.submode.empty() ? e.mode : e.submode; }

// Users and HAMLOG write a mode with a hyphen, an underscore or a blank where ADIF has none
// ("D-STAR" for DSTAR): those are passed over on both sides when texts are compared.
constexpr bool ignored_in_modes(char c) { return c == '-' || c == '_' || c == ' '; }

enum class text_match { none, beginning, whole };

// Whether text is the name, or its beginning, in either case, the ignored characters aside.
text_match match_of(std::string_view name, std::string_view text) {
  // i walks name and j walks text. They move separately over ignored characters, so "DSTAR" and
  // "D-STAR" stay in step although their lengths differ.
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < name.size() && ignored_in_modes(name[i])) ++i;
    while (j < text.size() && ignored_in_modes(text[j])) ++j;
    // Ignored characters at the end of both texts are already skipped here, so "FT8-" is still the
    // whole of FT8. A text without any other character counts as a beginning of each name in the
    // tables.
    if (j == text.size()) return i == name.size() ? text_match::whole : text_match::beginning;
    // The end of name is tested before name[i] is read. A text that goes on after the name has
    // ended is no match: "FT8X" is not FT8.
    if (i == name.size() || ascii_upper(name[i]) != ascii_upper(text[j])) return text_match::none;
    ++i;
    ++j;
  }
}

bool same_name(std::string_view name, std::string_view text) {
  return match_of(name, text) == text_match::whole;
}

// Unlike same_name, the order of the arguments matters: text may be shorter than name, not longer.
// A whole match counts as a beginning too.
bool begins_with(std::string_view name, std::string_view text) {
  return match_of(name, text) != text_match::none;
}

// Digits and other signs count as well as letters; just the ignored characters don't. "8" passes
// and, as the beginning of several 8PSK submodes, ends up as PSK alone.
bool has_letters(std::string_view text) {
  for (const char c : text) {
    if (!ignored_in_modes(c)) return true;
  }
  return false;
}

}  // namespace

// The views in the result point into the tables' string literals, not into text, so they stay
// valid after the caller's text is gone.
adif_mode_name adif_mode_of_text(std::string_view text) {
  if (!has_letters(text)) return {};
  // A whole name first: a mode's before a submode's (PSK, not a submode beginning with it).
  for (const mode_entry& e : entries) {
    if (e.submode.empty() && same_name(e.mode, text)) return {e.mode, {}};
  }
  // Whole submode names must be tried before beginnings: "JT9-1" is a submode itself but also
  // begins JT9-10, and the scan below would count two submodes and give JT9 alone.
  for (const mode_entry& e : entries) {
    if (!e.submode.empty() && same_name(e.submode, text)) return {e.mode, e.submode};
  }
  // Must come before the scan for beginnings, which would find two modes for such a text and give
  // nothing. In these rows the submode field holds the text to look up instead. That text has to
  // be a whole name in entries, as JT65 is, so that the inner call returns from the loops above
  // and doesn't come back here.
  for (const mode_entry& p : preferred) {
    if (same_name(p.mode, text)) return adif_mode_of_text(p.submode);
  }
  const mode_entry* found = nullptr;
  std::size_t submodes = 0;
  bool mode_itself = false;
  for (const mode_entry& e : entries) {
    if (!begins_with(name_of(e), text)) continue;
    // A second mode makes the text ambiguous: "FT" meets FT8 first, then FT4 under MFSK, and names
    // nothing. The scan therefore can't stop at its first match.
    if (found != nullptr && found->mode != e.mode) return {};
    if (e.submode.empty()) {
      mode_itself = true;
    } else {
      ++submodes;
    }
    // A submode row replaces whatever was found before, while a mode row is kept just when nothing
    // was. With exactly one submode counted, found is thus that submode's row.
    if (found == nullptr || !e.submode.empty()) found = &e;
  }
  if (found == nullptr) return {};
  // "DOM" begins DOMINO itself and two of its submodes, so the mode is given alone. "AMT" begins
  // AMTORFEC and no other name, so it falls through to TOR with AMTORFEC.
  if (mode_itself || submodes != 1) return {found->mode, {}};
  return {found->mode, found->submode};
}

}  // namespace logxfer
