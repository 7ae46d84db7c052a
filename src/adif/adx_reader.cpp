// SPDX-License-Identifier: MIT
#include "adif/adx_reader.h"

#include "base/ascii.h"
#include "console/console.h"

namespace logxfer {

namespace {

// Turns the parser's element and text callbacks into one record per call of next. next runs the
// parser, which calls start_element, text and end_element; the end of a RECORD pauses it, so that
// control returns to the caller with that record filled. Depth counters tell which element is the
// record, which are its fields and what lies too deep to count. Header fields are gathered on the
// way to the first record, so header() is filled only once next has been called.
std::string_view attribute(const xml_attribute* attributes, std::size_t count,
                           std::string_view name) {
  for (std::size_t i = 0; i < count; ++i) {
    if (same_letters(attributes[i].name, name)) return attributes[i].value;
  }
  return {};
}

}  // namespace

adx_reader::adx_reader(byte_source& in, std::string name)
    : parser_(in, *this), name_(std::move(name)) {
  // Texts are taken only inside a field.
  parser_.want_text(false);
}

bool adx_reader::next(adif_record& r) {
  r.clear();
  // The callbacks fill the caller's record through this pointer, so r must live until next
  // returns.
  current_ = &r;
  record_done_ = false;
  for (;;) {
    switch (parser_.run()) {
      case xml_reader::result::paused:
        // A pause without a finished record just resumes the parser.
        if (record_done_) return true;
        break;
      case xml_reader::result::ended:
        current_ = nullptr;
        return false;
      case xml_reader::result::failed: {
        current_ = nullptr;
        if (parser_.read_failed()) fatal_usage(message::cant_read, name_);
        std::string where = name_ + ": ";
        // The open record is not counted yet: with records_ at 2, the error names record 3.
        if (record_depth_ > 0 && !in_header_) {
          where += "record " + std::to_string(records_ + 1) + ", ";
        }
        fail_plainly(where + "line " + std::to_string(parser_.line()) + ": " + parser_.error());
      }
    }
  }
}

void adx_reader::begin_field(adif_record& into, std::string_view element,
                             const xml_attribute* attributes, std::size_t count) {
  char type = 0;
  // An empty field_name_ means below that the element's own name is used; a value_end_ left over
  // would put one declaration's limits behind another field's value.
  field_name_.clear();
  value_end_.clear();
  if (same_letters(element, "APP")) {
    const std::string_view program = attribute(attributes, count, "PROGRAMID");
    const std::string_view field = attribute(attributes, count, "FIELDNAME");
    // Returning before field_open_ is set leaves the element's text ignored, and dropped is not
    // raised.
    if (program.empty() || field.empty()) return;
    field_name_.assign("APP_").append(program).append("_").append(field);
    const std::string_view type_text = attribute(attributes, count, "TYPE");
    // A type indicator is one letter; anything else is no type.
    if (!type_text.empty() && is_visible_ascii(static_cast<unsigned char>(type_text.front()))) {
      type = type_text.front();
    }
  } else if (same_letters(element, "USERDEF") && in_header_) {
    // A declaration: the header field USERDEFn of an ADI, its value the name and its limits.
    const std::string_view id = attribute(attributes, count, "FIELDID");
    // Counted even when FIELDID is given, so a third declaration without one becomes USERDEF3.
    ++declarations_;
    field_name_.assign("USERDEF").append(id.empty() ? std::to_string(declarations_) : id);
    const std::string_view type_text = attribute(attributes, count, "TYPE");
    if (!type_text.empty() && is_visible_ascii(static_cast<unsigned char>(type_text.front()))) {
      type = type_text.front();
    }
    std::string_view limits = attribute(attributes, count, "ENUM");
    if (limits.empty()) limits = attribute(attributes, count, "RANGE");
    // Held back until the element ends, since the name comes first as text: SIZE with ENUM {S,M,L}
    // gives SIZE,{S,M,L}.
    if (!limits.empty()) value_end_.assign(",").append(limits);
  } else if (same_letters(element, "USERDEF")) {
    const std::string_view field = attribute(attributes, count, "FIELDNAME");
    if (field.empty()) return;
    field_name_.assign(field);
  }
  // A field's element names it, and needs no copy.
  const std::string_view name = field_name_.empty() ? element : std::string_view(field_name_);
  if (name.size() > adif_limits::name_bytes || !into.room_for(name.size(), 0)) {
    ++into.dropped;
    return;
  }
  into.begin_field(name, type);
  field_open_ = true;
  parser_.want_text(true);
}

void adx_reader::start_element(std::string_view name, const xml_attribute* attributes,
                               std::size_t count) {
  ++depth_;
  if (record_depth_ == 0) {
    if (current_ == nullptr) return;
    if (same_letters(name, "RECORD")) {
      record_depth_ = depth_;
    } else if (same_letters(name, "HEADER") && records_ == 0) {
      record_depth_ = depth_;
      in_header_ = true;
    }
    return;
  }
  // A field is a child of its record; whatever lies deeper is no ADX and is passed over.
  if (depth_ != record_depth_ + 1) return;
  // Set even if begin_field refuses the field, so that end_element still pairs the closing tag
  // with it.
  field_depth_ = depth_;
  begin_field(in_header_ ? header_ : *current_, name, attributes, count);
}

void adx_reader::text(std::string_view utf8) {
  if (!field_open_ || depth_ != field_depth_) return;
  append_text(utf8);
}

void adx_reader::append_text(std::string_view utf8) {
  adif_record& into = in_header_ ? header_ : *current_;
  // The open field is the last one of its record, and field_open_ guarantees that there is one.
  const std::size_t last = into.size() - 1;
  const std::size_t length = into.value(last).size() + utf8.size();
  if (length > adif_limits::value_bytes || !into.room_for_more(utf8.size())) {
    // A value too long is dropped whole, not cut; closing the field keeps later pieces from
    // joining the field before it.
    into.drop_last_field();
    ++into.dropped;
    field_open_ = false;
    parser_.want_text(false);
    return;
  }
  into.append_value(utf8);
}

void adx_reader::end_element(std::string_view) {
  if (depth_ == field_depth_) {
    if (field_open_ && !value_end_.empty()) append_text(value_end_);
    field_depth_ = 0;
    field_open_ = false;
    parser_.want_text(false);
  } else if (depth_ == record_depth_) {
    record_depth_ = 0;
    if (in_header_) {
      in_header_ = false;
    } else {
      current_->number = ++records_;
      record_done_ = true;
      parser_.pause();
    }
  }
  // Lowered last, because the comparisons above need the depth of the element being closed.
  --depth_;
}

}  // namespace logxfer
