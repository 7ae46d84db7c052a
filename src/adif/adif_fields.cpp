#include "adif/adif_fields.h"

#include <algorithm>

namespace logxfer {

namespace {

bool printable(unsigned char c) { return c >= 0x20 && c <= 0x7E; }
// A byte that may stand in a call sign or a code: printable and not a blank.
bool visible(unsigned char c) { return c >= 0x21 && c <= 0x7E; }

bool all_of(std::string_view text, bool (*test)(unsigned char)) {
  return std::all_of(text.begin(), text.end(), [test](char c) { return test(c); });
}

void put_digits(std::string& out, int value, int count) {
  char digits[4];
  for (int i = count - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
  out.append(digits, static_cast<std::size_t>(count));
}

// The call with its portable designation; none when there is no call before it or a byte that
// no call sign holds.
void set_call(std::string& call, const contact& c) {
  if (c.call.empty()) return;
  call.assign(c.call);
  if (!c.portable.empty()) call.append("/").append(c.portable);
  if (!all_of(call, visible)) call.clear();
}

// A signal report: kept when printable, reported as lost otherwise.
void set_report(adif_contact& out, std::size_t field, const std::string& report) {
  if (all_of(report, printable)) {
    out.values[field].assign(report);
  } else {
    out.omitted.set(static_cast<std::size_t>(adif_omission::reports));
  }
}

// A free text (name, QTH, comment): ASCII goes into the field, anything else is kept as its
// Shift-JIS bytes for the ADX's international field.
void set_text(adif_contact& out, std::size_t field, const std::string& value) {
  out.international[field] = !all_of(value, printable);
  out.values[field].assign(value);
}

}  // namespace

bool adif_contact::has_international() const {
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (international[i] && !values[i].empty()) return true;
  }
  return false;
}

void adif_values_of(const contact& c, adif_contact& out) {
  for (std::string& v : out.values) v.clear();
  out.international.fill(false);
  out.omitted.reset();
  const auto omit = [&out](adif_omission why) { out.omitted.set(static_cast<std::size_t>(why)); };
  const auto value = [&out](const char* name) -> std::string& {
    return out.values[adif_field_index(name)];
  };

  set_call(value("CALL"), c);
  if (value("CALL").empty()) omit(adif_omission::call);

  if (c.has_time) {
    std::string& date = value("QSO_DATE");
    put_digits(date, c.utc.year, 4);
    put_digits(date, c.utc.month, 2);
    put_digits(date, c.utc.day, 2);
    std::string& time = value("TIME_ON");
    put_digits(time, c.utc.hour, 2);
    put_digits(time, c.utc.minute, 2);
  } else {
    omit(adif_omission::date_time);
  }

  value("BAND").assign(c.band);
  if (c.band.empty()) omit(adif_omission::band);
  value("MODE").assign(c.mode);
  if (c.mode.empty()) omit(adif_omission::mode);

  set_report(out, adif_field_index("RST_SENT"), c.rst_sent);
  set_report(out, adif_field_index("RST_RCVD"), c.rst_rcvd);

  set_text(out, adif_field_index("NAME"), c.name);
  set_text(out, adif_field_index("QTH"), c.qth);
  set_text(out, adif_field_index("COMMENT"), c.remarks);

  value("QSL_SENT").assign(c.qsl_sent ? "Y" : "N");
  value("QSL_RCVD").assign(c.qsl_rcvd ? "Y" : "N");

  // This program's own fields keep what ADIF has no field for: the QSL mark as it stands, and
  // the area code.
  if (visible(static_cast<unsigned char>(c.qsl_route)))
    value("APP_LOGXFER_QSL").assign(1, c.qsl_route);
  if (all_of(c.area_code, visible)) value("APP_LOGXFER_CODE").assign(c.area_code);
}

}  // namespace logxfer
