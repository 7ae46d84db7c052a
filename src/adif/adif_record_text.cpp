// SPDX-License-Identifier: MIT
#include "adif/adif_record_text.h"

#include <cstdint>

#include "base/utf8.h"

namespace logxfer {

namespace {

bool xml_name(std::string_view name) {
  if (name.empty() || !(name[0] >= 'A' && name[0] <= 'Z')) return false;
  for (char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  // The two element names that ADX gives a meaning of its own go as USERDEF.
  if (name == "APP" || name == "USERDEF") return false;
  return name.size() < 3 || name.substr(0, 3) != "XML";
}

// The length of the UTF-8 sequence at text[i] when it is a character XML 1.0 may carry, else 0.
std::size_t xml_character_length(std::string_view text, std::size_t i) {
  std::uint32_t code = 0;
  const std::size_t n = utf8_sequence(text, i, code);
  if (n == 0) return 0;
  if (code == 0xFFFE || code == 0xFFFF) return 0;
  if (code < 0x20 && code != '\t' && code != '\n' && code != '\r') return 0;
  return n;
}

bool xml_text(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = xml_character_length(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// Escaped so that a parser gives the same bytes back: a carriage return as a reference, which
// the line-end rule of XML would otherwise turn into a line feed.
// In an attribute a tab or a line end would come back as a blank (XML makes them one), so
// there they are written as references, as a CR is everywhere.
enum class xml_place { text, attribute };

void append_escaped(std::string& out, std::string_view text, xml_place place) {
  for (char c : text) {
    if (place == xml_place::attribute && (c == '\t' || c == '\n')) {
      out += c == '\t' ? "&#9;" : "&#10;";
      continue;
    }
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
      case '"':
        out += "&quot;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += c;
    }
  }
}

std::size_t append_xml(std::string& out, std::string_view text, xml_place place) {
  std::size_t replaced = 0;
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = xml_character_length(text, i);
    if (n != 0) {
      i += n;
      continue;
    }
    append_escaped(out, text.substr(from, i - from), place);
    out += "\xEF\xBF\xBD";
    ++replaced;
    from = ++i;
  }
  append_escaped(out, text.substr(from), place);
  return replaced;
}

}  // namespace

std::size_t append_xml_value(std::string& out, std::string_view text) {
  return append_xml(out, text, xml_place::text);
}

std::size_t append_xml_attribute(std::string& out, std::string_view text) {
  return append_xml(out, text, xml_place::attribute);
}

std::size_t append_adx_user_field(std::string& out, std::string_view name, std::string_view value) {
  out += "<USERDEF FIELDNAME=\"";
  std::size_t replaced = append_xml_attribute(out, name);
  out += "\">";
  replaced += append_xml_value(out, value);
  out += "</USERDEF>";
  return replaced;
}

namespace {

// APP_PROGRAM_FIELD: an application's field, written as an APP element. The program's name is
// never empty, so the separator is the first underscore after its first character: a program
// named `_X` or `_` keeps its name (and the field its type) through an APP element.
std::size_t app_name_split(std::string_view name) { return name.find('_', 5); }

bool is_app_name(std::string_view name) {
  const std::size_t split = app_name_split(name);
  return name.substr(0, 4) == "APP_" && split != std::string_view::npos && split + 1 < name.size();
}

}  // namespace

bool is_adx_element_name(std::string_view name) { return !is_app_name(name) && xml_name(name); }

std::size_t append_adx_field(std::string& out, std::string_view name, std::string_view value,
                             char type) {
  std::size_t replaced = 0;
  const std::size_t split = app_name_split(name);
  if (is_app_name(name)) {
    out += "<APP PROGRAMID=\"";
    replaced += append_xml_attribute(out, name.substr(4, split - 4));
    out += "\" FIELDNAME=\"";
    replaced += append_xml_attribute(out, name.substr(split + 1));
    out += '"';
    if (type != 0) {
      out += " TYPE=\"";
      replaced += append_xml_attribute(out, std::string_view(&type, 1));
      out += '"';
    }
    out += '>';
    replaced += append_xml_value(out, value);
    out += "</APP>";
  } else if (xml_name(name)) {
    out.append("<").append(name).append(">");
    replaced += append_xml_value(out, value);
    out.append("</").append(name).append(">");
  } else {
    replaced += append_adx_user_field(out, name, value);
  }
  return replaced;
}

void append_adi_record(std::string& out, const adif_record& r) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    out.append("<").append(r.name(i)).append(":").append(std::to_string(r.value(i).size()));
    if (r.type(i) != 0) out.append(":").append(1, r.type(i));
    out.append(">").append(r.value(i)).append(" ");
  }
  out += "<EOR>\n";
}

bool append_adx_record(std::string& out, const adif_record& r) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    if (!xml_text(r.value(i)) || !xml_text(r.name(i))) return false;
  }
  out += "<RECORD>";
  for (std::size_t i = 0; i < r.size(); ++i)
    append_adx_field(out, r.name(i), r.value(i), r.type(i));
  out += "</RECORD>\n";
  return true;
}

}  // namespace logxfer
