// SPDX-License-Identifier: MIT
#include "adif/adif_writer.h"

#include <charconv>

#include "host/shift_jis.h"

namespace logxfer {

using namespace std::string_view_literals;

namespace {

// "<NAME:LENGTH>value"; every ADI value is ASCII, so its length in bytes is its length in
// characters.
void adi_field(std::string& out, std::string_view name, std::string_view value) {
  char length[24];
  const std::size_t digits = static_cast<std::size_t>(
      std::to_chars(length, length + sizeof length, value.size()).ptr - length);
  out += '<';
  out.append(name);
  out += ':';
  out.append(length, digits);
  out += '>';
  out.append(value);
}

// Element text: XML's escapes for the three characters that could end or open markup. The runs
// between them are copied whole.
void append_escaped(std::string& out, std::string_view text) {
  std::size_t from = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c != '&' && c != '<' && c != '>') continue;
    out.append(text.data() + from, at - from);
    out.append(c == '&' ? "&amp;"sv : c == '<' ? "&lt;"sv : "&gt;"sv);
    from = at + 1;
  }
  out.append(text.data() + from, text.size() - from);
}

void adx_element(std::string& out, std::string_view indent, std::string_view name,
                 std::string_view escaped_value) {
  out.append(indent);
  out += '<';
  out.append(name);
  out += '>';
  out.append(escaped_value);
  out.append("</"sv);
  out.append(name);
  out.append(">\n"sv);
}

}  // namespace

adif_writer::adif_writer(adif_form form, std::string_view program_version, std::string_view created,
                         std::string_view source)
    : form_(form), program_version_(program_version), created_(created), source_(source) {}

void adif_writer::header(std::string& out) const {
  if (form_ == adif_form::adi) {
    // The free text of the first line must not start a tag: it holds no "<".
    out.append("logxfer ").append(program_version_);
    out.append(" ADIF export of ").append(source_).append("\n");
    adi_field(out, "ADIF_VER", adif_version);
    out += '\n';
    adi_field(out, "PROGRAMID", adif_program_id);
    out += '\n';
    adi_field(out, "PROGRAMVERSION", program_version_);
    out += '\n';
    adi_field(out, "CREATED_TIMESTAMP", created_);
    out += '\n';
    out += "<EOH>\n";
    return;
  }
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<ADX>\n";
  out += "  <HEADER>\n";
  adx_element(out, "    ", "ADIF_VER", adif_version);
  adx_element(out, "    ", "PROGRAMID", adif_program_id);
  std::string escaped;
  append_escaped(escaped, program_version_);
  adx_element(out, "    ", "PROGRAMVERSION", escaped);
  adx_element(out, "    ", "CREATED_TIMESTAMP", created_);
  out += "  </HEADER>\n";
  out += "  <RECORDS>\n";
}

void adif_writer::record(std::string& out, const adif_contact& contact) {
  if (form_ == adif_form::adi) {
    adi_record(out, contact);
  } else {
    adx_record(out, contact);
  }
}

void adif_writer::end(std::string& out) const {
  if (form_ == adif_form::adx) out += "  </RECORDS>\n</ADX>\n";
}

void adif_writer::adi_record(std::string& out, const adif_contact& contact) const {
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    const std::string& value = contact.values[i];
    if (value.empty() || contact.international[i]) continue;
    adi_field(out, adif_fields[i].name, value);
    out += ' ';
  }
  out += "<EOR>\n";
}

void adif_writer::adx_record(std::string& out, const adif_contact& contact) {
  out.append("    <RECORD>\n"sv);
  std::string& text = text_;
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    const std::string& value = contact.values[i];
    if (value.empty()) continue;
    const adif_field& field = adif_fields[i];
    text.clear();
    if (contact.international[i]) {
      utf8_.clear();
      const std::size_t not_text = append_shift_jis_as_utf8(value, converter_, utf8_);
      // This program's own fields repeat texts of the plain ones (RMKS those of COMMENT): their
      // bytes are counted once, there.
      if (field.app_field.empty()) bytes_not_shift_jis_ += not_text;
      append_escaped(text, utf8_);
    } else {
      append_escaped(text, value);
    }
    if (!field.app_field.empty()) {
      // An application-defined field as ADX writes one: <APP PROGRAMID= FIELDNAME= TYPE=>, its
      // type I (international string) where it holds more than ASCII.
      out.append("      <APP PROGRAMID=\""sv).append(adif_program_id);
      out.append("\" FIELDNAME=\""sv).append(field.app_field);
      out.append(contact.international[i] ? "\" TYPE=\"I\">"sv : "\" TYPE=\"S\">"sv);
      out.append(text).append("</APP>\n"sv);
    } else {
      adx_element(out, "      "sv, contact.international[i] ? field.intl_name : field.name, text);
    }
  }
  out.append("    </RECORD>\n"sv);
}

}  // namespace logxfer
