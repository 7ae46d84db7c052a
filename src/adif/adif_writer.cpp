// SPDX-License-Identifier: MIT
#include "adif/adif_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "adif/adif_record_text.h"
#include "adif/adif_user_fields.h"
#include "base/roomy_text.h"
#include "base/utf8.h"
#include "host/shift_jis.h"

namespace logxfer {

using namespace std::string_view_literals;

namespace {

// The fixed pieces of a record.
constexpr std::string_view adi_record_end = "<EOR>\n";
constexpr std::string_view adx_record_begin = "    <RECORD>\n";
constexpr std::string_view adx_record_end = "    </RECORD>\n";
constexpr std::string_view adx_field_indent = "      ";
constexpr std::string_view adx_header_indent = "    ";
constexpr std::string_view adx_app_open = "      <APP PROGRAMID=\"LOGXFER\" FIELDNAME=\"";
constexpr std::string_view adx_app_type_i = "\" TYPE=\"I\">";
constexpr std::string_view adx_app_type_s = "\" TYPE=\"S\">";
constexpr std::string_view adx_app_close = "</APP>\n";
static_assert(adx_app_open.find(adif_program_id) != std::string_view::npos);

// The longest decimal length of a value, and the longest escape of one character ("&amp;").
constexpr std::size_t length_digits_max = 20;
constexpr std::size_t escape_max = 5;

// Each field's "<NAME:" in a block of fixed size, which is copied whole, as a few moves rather
// than a call of memcpy; the bytes behind the tag are written over by what follows it.
constexpr std::size_t adi_tag_block = 32;
struct adi_tag {
  char bytes[adi_tag_block];
  std::size_t length;
};
constexpr std::array<adi_tag, adif_fields.size()> adi_tags = [] {
  std::array<adi_tag, adif_fields.size()> tags{};
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    const std::string_view name = adif_fields[i].name;
    adi_tag& t = tags[i];
    t.bytes[0] = '<';
    for (std::size_t k = 0; k < name.size(); ++k) t.bytes[1 + k] = name[k];
    t.bytes[1 + name.size()] = ':';
    t.length = name.size() + 2;
  }
  return tags;
}();
static_assert([] {
  for (const adif_field& f : adif_fields) {
    if (f.name.size() + 2 > adi_tag_block) return false;
  }
  return true;
}());

// Each field's element tags in an ADX record, "      <NAME>" and "</NAME>\n", and those of its
// _INTL name, in blocks of fixed size copied whole the same way.
constexpr std::size_t adx_open_block = 48;
constexpr std::size_t adx_close_block = 32;
struct adx_tags {
  char open[adx_open_block];
  std::size_t open_length;
  char close[adx_close_block];
  std::size_t close_length;
};
constexpr adx_tags adx_tags_of(std::string_view name) {
  adx_tags t{};
  std::size_t n = 0;
  for (const char c : adx_field_indent) t.open[n++] = c;
  t.open[n++] = '<';
  for (const char c : name) t.open[n++] = c;
  t.open[n++] = '>';
  t.open_length = n;
  n = 0;
  t.close[n++] = '<';
  t.close[n++] = '/';
  for (const char c : name) t.close[n++] = c;
  t.close[n++] = '>';
  t.close[n++] = '\n';
  t.close_length = n;
  return t;
}
constexpr bool fits_adx_blocks(std::string_view name) {
  return adx_field_indent.size() + name.size() + 2 <= adx_open_block &&
         name.size() + 4 <= adx_close_block;
}
static_assert([] {
  for (const adif_field& f : adif_fields) {
    if (!fits_adx_blocks(f.name) || !fits_adx_blocks(f.intl_name)) return false;
  }
  return true;
}());
// By field, its name's tags and its _INTL name's (where it has one).
constexpr std::array<std::array<adx_tags, 2>, adif_fields.size()> adx_field_tags = [] {
  std::array<std::array<adx_tags, 2>, adif_fields.size()> tags{};
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    tags[i][0] = adx_tags_of(adif_fields[i].name);
    tags[i][1] = adx_tags_of(adif_fields[i].intl_name);
  }
  return tags;
}();

// "<NAME:LENGTH>value " at its longest, with the room for the tag's whole block.
constexpr std::size_t adi_field_room(std::size_t value_size) {
  return adi_tag_block + value_size + length_digits_max + 2;
}

// An element or an APP element of an ADX record at its longest, its text escaped.
constexpr std::size_t adx_field_room(const adif_field& field, std::size_t text_size) {
  const std::size_t name = std::max(field.name.size(), field.intl_name.size());
  return adx_field_indent.size() + 2 * name + 5 + adx_app_open.size() + field.app_field.size() +
         adx_app_type_i.size() + adx_app_close.size() + escape_max * text_size + adx_open_block +
         adx_close_block;
}

// An ADI or ADX record's text, in a buffer given room for the record's longest form.
class text_writer : public roomy_text {
 public:
  using roomy_text::roomy_text;
  // "<NAME:LENGTH>value"; every ADI value is ASCII, so its length in bytes is its length in
  // characters.
  void adi_field(std::string_view name, std::string_view value) {
    put('<');
    put(name);
    put(':');
    adi_length_and_value(value);
  }
  // The same for a field of adif_fields, its tag copied as a block: room for the block first.
  void adi_field(const adi_tag& tag, std::string_view value) {
    std::memcpy(at_, tag.bytes, adi_tag_block);
    at_ += tag.length;
    adi_length_and_value(value);
  }
  // Element text: XML's escapes for the three characters that could end or open markup. The
  // runs between them are copied whole.
  void escaped(std::string_view text) {
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c != '&' && c != '<' && c != '>') continue;
      put(text.substr(from, i - from));
      put(c == '&' ? "&amp;"sv : c == '<' ? "&lt;"sv : "&gt;"sv);
      from = i + 1;
    }
    put(text.substr(from));
  }
  // The same with the tags of a field of adif_fields, each copied as a block: room for the
  // blocks first.
  void adx_element(const adx_tags& tags, std::string_view value) {
    put_block(tags.open, tags.open_length);
    escaped(value);
    put_block(tags.close, tags.close_length);
  }
  void adx_element(std::string_view indent, std::string_view name, std::string_view value) {
    put(indent);
    put('<');
    put(name);
    put('>');
    escaped(value);
    put("</"sv);
    put(name);
    put(">\n"sv);
  }
  void adi_length_and_value(std::string_view value) {
    at_ = std::to_chars(at_, at_ + length_digits_max, value.size()).ptr;
    put('>');
    put(value);
  }
};

}  // namespace

adif_writer::adif_writer(adif_form form, std::string_view program_version, std::string_view created,
                         std::string_view source)
    : form_(form), program_version_(program_version), created_(created), source_(source) {}

void adif_writer::header(std::string& out, const std::vector<adif_user_field>* user_fields) const {
  // The header's own words take less than this; the texts given to the writer are added.
  constexpr std::size_t header_words_room = 512;
  std::string buffer;
  const std::size_t texts = program_version_.size() + source_.size() + created_.size();
  text_writer w(buffer, header_words_room + escape_max * texts);
  if (form_ == adif_form::adi) {
    // The free text of the first line must not start a tag: it holds no "<".
    w.put("logxfer "sv);
    w.put(program_version_);
    w.put(" ADIF export of "sv);
    w.put(source_);
    w.put('\n');
    w.adi_field("ADIF_VER", adif_version);
    w.put('\n');
    w.adi_field("PROGRAMID", adif_program_id);
    w.put('\n');
    w.adi_field("PROGRAMVERSION", program_version_);
    w.put('\n');
    w.adi_field("CREATED_TIMESTAMP", created_);
    w.put('\n');
    out.append(w.text());
    if (user_fields != nullptr) append_adi_user_fields(out, *user_fields);
    out += "<EOH>\n";
  } else {
    w.put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"sv);
    w.put("<ADX>\n"sv);
    w.put("  <HEADER>\n"sv);
    w.adx_element(adx_header_indent, "ADIF_VER", adif_version);
    w.adx_element(adx_header_indent, "PROGRAMID", adif_program_id);
    w.adx_element(adx_header_indent, "PROGRAMVERSION", program_version_);
    w.adx_element(adx_header_indent, "CREATED_TIMESTAMP", created_);
    out.append(w.text());
    if (user_fields != nullptr) append_adx_user_fields(out, adx_header_indent, *user_fields);
    out += "  </HEADER>\n  <RECORDS>\n";
  }
}

void adif_writer::end(std::string& out) const {
  if (form_ == adif_form::adx) out += "  </RECORDS>\n</ADX>\n";
}

std::string_view adif_writer::record(const adif_values& contact) {
  return form_ == adif_form::adi ? adi_record(contact) : adx_record(contact);
}

void adif_writer::record(std::string& out, const adif_contact& contact) {
  adif_values values;
  adif_values_of(contact, values);
  out.append(record(values));
}

namespace {

bool all_ascii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool is_utf8(std::string_view text) {
  for (std::size_t i = 0, n; i < text.size(); i += n) {
    if ((n = utf8_length(text, i)) == 0) return false;
  }
  return true;
}

// Text that an ADX element holds byte for byte: printable ASCII, tabs and line feeds, but the
// four characters the record's text writes as references.
constexpr std::array<bool, 256> plain_xml_bytes = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x7F; ++c) plain[c] = true;
  plain['\t'] = plain['\n'] = true;
  plain['&'] = plain['<'] = plain['>'] = plain['"'] = false;
  return plain;
}();

bool is_plain_xml_text(std::string_view text) {
  bool plain = true;
  for (const char c : text) plain &= plain_xml_bytes[static_cast<unsigned char>(c)];
  return plain;
}

bool is_intl_name(std::string_view name) {
  return name.size() > 5 && name.substr(name.size() - 5) == "_INTL";
}

// Whether the record's field k is written: not skipped, and in an ADI neither an _INTL field nor
// a text beyond ASCII, which only the ADX holds.
bool writes_source_field(const adif_values& contact, std::size_t k, adif_form form) {
  if (contact.source_skipped[k]) return false;
  if (form == adif_form::adx) return true;
  return !is_intl_name(contact.source->name(k)) && all_ascii(contact.source->value(k));
}

}  // namespace

// The record's own fields of a contact of an ADIF source, each as it came.
std::size_t adif_writer::source_fields(const adif_values& contact) {
  source_text_.clear();
  source_pieces_.clear();
  if (contact.source == nullptr) return 0;
  std::size_t room = 0;
  const adif_source& source = *contact.source;
  for (std::size_t k = 0; k < source.size(); ++k) {
    if (!writes_source_field(contact, k, form_)) continue;
    const std::string_view field_name = source.name(k);
    const std::string_view field_value = source.value(k);
    const char field_type = source.type(k);
    const std::size_t from = source_text_.size();
    if (form_ == adif_form::adi) {
      source_text_.append("<")
          .append(field_name)
          .append(":")
          .append(std::to_string(field_value.size()));
      if (field_type != 0) source_text_.append(":").append(1, field_type);
      source_text_.append(">").append(field_value).append(" ");
      source_pieces_.push_back({k, false, from, source_text_.size()});
      continue;
    }
    // A name of adif_fields is an element's name unless it is one of this program's own.
    const std::size_t known = adif_field_index(field_name);
    const bool element_name = known < adif_fields.size() ? adif_fields[known].app_field.empty()
                                                         : is_adx_element_name(field_name);
    if (is_plain_xml_text(field_value) && element_name &&
        !is_user_field(source.user_fields, field_name)) {
      // Most fields: ASCII that XML carries as it stands, under the field's own name.
      source_pieces_.push_back({k, true, 0, 0, known});
      room += adx_field_indent.size() + 2 * field_name.size() + 5 + field_value.size() + 1 +
              adx_open_block + adx_close_block;
      continue;
    }
    std::string_view value = field_value;
    if (!is_utf8(value)) {
      // An ADI of a program that writes the log's code page.
      source_utf8_.clear();
      bytes_not_shift_jis_ += append_shift_jis_as_utf8(value, converter_, source_utf8_);
      value = source_utf8_;
    }
    // A text beyond ASCII in a field of a twin goes into the twin, unless the record has it.
    std::string name(field_name);
    if (!all_ascii(value) && has_intl_twin(name) && source.find(name + "_INTL") == nullptr) {
      name += "_INTL";
    }
    source_text_ += adx_field_indent;
    // A field the header declares for the user is ADX's USERDEF element, whatever its name.
    bytes_not_shift_jis_ += is_user_field(source.user_fields, name)
                                ? append_adx_user_field(source_text_, name, value)
                                : append_adx_field(source_text_, name, value, field_type);
    source_text_ += '\n';
    source_pieces_.push_back({k, false, from, source_text_.size()});
  }
  return room + source_text_.size();
}

void adif_writer::put_source_fields(roomy_text& w, const adif_values& contact) const {
  for (const source_piece& piece : source_pieces_) {
    if (!piece.plain) {
      w.put(std::string_view(source_text_).substr(piece.from, piece.to - piece.from));
      continue;
    }
    if (piece.known < adif_fields.size()) {
      // A value that needs no escapes, between the field's tags made beforehand.
      const adx_tags& tags = adx_field_tags[piece.known][0];
      w.put_block(tags.open, tags.open_length);
      w.put(contact.source->value(piece.field));
      w.put_block(tags.close, tags.close_length);
      continue;
    }
    const std::string_view name = contact.source->name(piece.field);
    w.put(adx_field_indent);
    w.put('<');
    w.put(name);
    w.put('>');
    w.put(contact.source->value(piece.field));
    w.put("</"sv);
    w.put(name);
    w.put(">\n"sv);
  }
}

std::string_view adif_writer::adi_record(const adif_values& contact) {
  // Room for every field first, so that no byte is checked against the room left.
  std::size_t room = adi_record_end.size() + source_fields(contact);
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    room += adi_field_room(contact.values[i].size());
  }
  text_writer w(record_, room);
  if (!source_pieces_.empty()) put_source_fields(w, contact);
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    const std::string_view value = contact.values[i];
    if (value.empty() || contact.international[i]) continue;
    w.adi_field(adi_tags[i], value);
    w.put(' ');
  }
  w.put(adi_record_end);
  return w.text();
}

std::string_view adif_writer::adx_record(const adif_values& contact) {
  // An international value is converted first, so that every text's length is known before the
  // room for the record is made.
  std::size_t room = adx_record_begin.size() + adx_record_end.size() + source_fields(contact);
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    const std::string_view value = contact.values[i];
    if (value.empty()) continue;
    const adif_field& field = adif_fields[i];
    std::string_view text = value;
    if (contact.international[i]) {
      std::string& utf8 = utf8_[i];
      utf8.clear();
      const std::size_t not_text = append_shift_jis_as_utf8(value, converter_, utf8);
      // This program's own fields repeat texts of the plain ones (RMKS those of COMMENT): their
      // bytes are counted once, there.
      if (field.app_field.empty()) bytes_not_shift_jis_ += not_text;
      text = utf8;
    }
    room += adx_field_room(field, text.size());
  }
  text_writer w(record_, room);
  w.put(adx_record_begin);
  if (!source_pieces_.empty()) put_source_fields(w, contact);
  for (std::size_t i = 0; i < adif_fields.size(); ++i) {
    const std::string_view value = contact.values[i];
    if (value.empty()) continue;
    const adif_field& field = adif_fields[i];
    const bool international = contact.international[i];
    const std::string_view text = international ? utf8_[i] : value;
    if (!field.app_field.empty()) {
      // An application-defined field as ADX writes one: <APP PROGRAMID= FIELDNAME= TYPE=>, its
      // type I (international string) where it holds more than ASCII.
      w.put(adx_app_open);
      w.put(field.app_field);
      w.put(international ? adx_app_type_i : adx_app_type_s);
      w.escaped(text);
      w.put(adx_app_close);
    } else {
      w.adx_element(adx_field_tags[i][international ? 1 : 0], text);
    }
  }
  w.put(adx_record_end);
  return w.text();
}

}  // namespace logxfer
