#include "area_table.h"

#include "console.h"

namespace logxfer {

bool names_dbase_form(std::string_view table_path) {
  if (table_path.size() < 3) return false;
  const char c = table_path[table_path.size() - 3];
  return c == 'd' || c == 'D';
}

std::int16_t load_area_table(area_table& table, const std::string& table_path,
                             const std::string& new_text_path) {
  // All the storage is taken before the table file is read; loading allocates nothing more.
  if (!table.obtain_storage()) fatal_usage("Memory allocation error", "");
  show_status_line(status::read, table_path);

  // The form follows the name as the old program saw it, in the bytes of the system's code page:
  // under Shift JIS the second byte of a Japanese character can be the d.
  const bool dbase_form = names_dbase_form(code_page_spelling(table_path));
  const std::int16_t result =
      dbase_form ? load_area_dbase(table, table_path) : load_area_text(table, table_path);
  const bool unordered = result < 0;
  const auto n = static_cast<std::int16_t>(unordered ? -result : result);

  // An ordered text table is already what the new file would hold.
  const bool rewrite = dbase_form || unordered;
  if (unordered) {
    // By name from its seventh character, then by whole text: the second pass alone decides
    // the final order, code first, then name.
    show_status_line(status::scramble, table_path);
    sort_area_table(table, n, 12);
    show_status_line(status::sort, table_path);
    sort_area_table(table, n, 0);
  }
  if (!new_text_path.empty() && rewrite) write_area_text(table, n, new_text_path);
  return n;
}

}  // namespace logxfer
