// SPDX-License-Identifier: MIT
#include "adif/adif_user_fields.h"

#include "adif/adif_record_text.h"
#include "base/ascii.h"
#include "base/blank_text.h"

namespace logxfer {

namespace {

// USERDEF followed by its number, as a header field's name (in capitals).
bool is_declaration(std::string_view name) {
  constexpr std::string_view word = "USERDEF";
  // A bare USERDEF is turned away by the size test, so the loop below has at least one character
  // to check: USERDEF1 passes, USERDEF and USERDEF1A do not.
  if (name.size() <= word.size() || name.substr(0, word.size()) != word) return false;
  for (const char c : name.substr(word.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The ADX attribute a declaration's limits go in: a range for a number, else an enumeration.
std::string_view limits_attribute(const adif_user_field& f) {
  // A declaration without a type (0) falls to ENUM too.
  return f.type == 'N' || f.type == 'n' ? "RANGE" : "ENUM";
}

}  // namespace

// The number in the USERDEFn name is not kept, only the order: a header whose sole declaration is
// USERDEF3 is written back as number 1. Names and limits are copied, so the list does not depend
// on the header's lifetime.
std::vector<adif_user_field> adif_user_fields_of(const adif_record& header) {
  std::vector<adif_user_field> declared;
  for (std::size_t i = 0; i < header.size(); ++i) {
    if (!is_declaration(header.name(i))) continue;
    const std::string_view value = header.value(i);
    // "NAME" or "NAME,{...}": the limits are braced and the name holds no comma.
    const std::size_t comma = value.find(",{");
    // Without a ",{" comma is npos and substr takes the whole value as the name.
    const std::string_view name = trim_blanks(value.substr(0, comma));
    if (name.empty()) continue;
    adif_user_field f;
    f.name.assign(name);
    f.type = header.type(i);
    // Only the comma is skipped, so the braces stay in limits: "SweaterSize,{S,M,L}" has it at 11
    // and leaves "{S,M,L}".
    if (comma != std::string_view::npos) f.limits.assign(trim_blanks(value.substr(comma + 1)));
    declared.push_back(std::move(f));
  }
  return declared;
}

bool is_user_field(const std::vector<adif_user_field>* declared, std::string_view name) {
  // A null list means that nothing is declared.
  if (declared == nullptr) return false;
  for (const adif_user_field& f : *declared) {
    if (same_letters(f.name, name)) return true;
  }
  return false;
}

void append_adi_user_fields(std::string& out, const std::vector<adif_user_field>& declared) {
  for (std::size_t i = 0; i < declared.size(); ++i) {
    const adif_user_field& f = declared[i];
    // Name and limits are joined first because the tag's length covers both: 11 + 1 + 7 = 19 for
    // "SweaterSize,{S,M,L}".
    std::string value = f.name;
    if (!f.limits.empty()) value.append(",").append(f.limits);
    out.append("<USERDEF").append(std::to_string(i + 1)).append(":");
    out.append(std::to_string(value.size()));
    if (f.type != 0) out.append(":").append(1, f.type);
    out.append(">").append(value).append("\n");
  }
}

void append_adx_user_fields(std::string& out, std::string_view indent,
                            const std::vector<adif_user_field>& declared) {
  for (std::size_t i = 0; i < declared.size(); ++i) {
    const adif_user_field& f = declared[i];
    out.append(indent).append("<USERDEF FIELDID=\"").append(std::to_string(i + 1)).append("\"");
    if (f.type != 0) {
      out += " TYPE=\"";
      append_xml_attribute(out, std::string_view(&f.type, 1));
      out += '"';
    }
    if (!f.limits.empty()) {
      out.append(" ").append(limits_attribute(f)).append("=\"");
      // Escaping keeps a quote within the limits from ending the attribute.
      append_xml_attribute(out, f.limits);
      out += '"';
    }
    out += '>';
    append_xml_value(out, f.name);
    out += "</USERDEF>\n";
  }
}

}  // namespace logxfer
