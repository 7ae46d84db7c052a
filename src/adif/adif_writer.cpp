#include "adif/adif_writer.h"

#include "host/shift_jis.h"

namespace logxfer {

namespace {

// "<NAME:LENGTH>value"; every ADI value is ASCII, so its length in bytes is its length in
// characters.
void adi_field(std::string& out, std::string_view name, std::string_view value) {
  out.append("<").append(name).append(":").append(std::to_string(value.size())).append(">");
  out.append(value);
}

// Element text: XML's escapes for the three characters that could end or open markup.
void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out += c;
    }
  }
}

void adx_element(std::string& out, std::string_view indent, std::string_view name,
                 std::string_view escaped_value) {
  out.append(indent).append("<").append(name).append(">");
  out.append(escaped_value);
  out.append("</").append(name).append(">\n");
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
  out += "    <RECORD>\n";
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
      if (field.app_field == nullptr) bytes_not_shift_jis_ += not_text;
      append_escaped(text, utf8_);
    } else {
      append_escaped(text, value);
    }
    if (field.app_field != nullptr) {
      // An application-defined field as ADX writes one: <APP PROGRAMID= FIELDNAME= TYPE=>, its
      // type I (international string) where it holds more than ASCII.
      out.append("      <APP PROGRAMID=\"").append(adif_program_id);
      out.append("\" FIELDNAME=\"").append(field.app_field);
      out.append(contact.international[i] ? "\" TYPE=\"I\">" : "\" TYPE=\"S\">");
      out.append(text).append("</APP>\n");
    } else {
      adx_element(out, "      ", contact.international[i] ? field.intl_name : field.name, text);
    }
  }
  out += "    </RECORD>\n";
}

}  // namespace logxfer
