// SPDX-License-Identifier: MIT
// Loading the area table: the choice of form by the path, the loader of that form, the sort of
// a table out of order, and the new area text file where one is due.
#include "area/area_table.h"
#include "console/console.h"
#include "host/dos_io.h"

namespace logxfer {

bool names_dbase_form(std::string_view table_path) {
  if (table_path.size() < 3) return false;
  const char c = table_path[table_path.size() - 3];
  return c == 'd' || c == 'D';
}

std::int16_t load_area_table(area_table& table, const std::string& table_path,
                             const std::string& new_text_path, progress_sink& shown) {
  // All the storage is taken before the table file is read; loading allocates nothing more.
  if (!table.obtain_storage()) fatal_usage(message::memory_allocation_error, "");
  shown.status_line(status::read, table_path);

  // The form follows the name as the old program saw it, in the bytes of the system's code page:
  // under Shift JIS the second byte of a Japanese character can be the d.
  const bool dbase_form = names_dbase_form(code_page_spelling(table_path));
  const area_load_result loaded = dbase_form ? load_area_dbase(table, table_path, shown)
                                             : load_area_text(table, table_path, shown);

  // An ordered text table is already what the new file would hold.
  const bool rewrite = dbase_form || !loaded.ordered;
  if (!loaded.ordered) {
    shown.status_line(status::scramble, table_path);
    // No sort by name here: the sort by whole text alone decides the order, and texts it finds
    // equal are identical.
    shown.status_line(status::sort, table_path);
    sort_area_table(table);
  }
  if (!new_text_path.empty() && rewrite) write_area_text(table, new_text_path, shown);
  return loaded.count;
}

}  // namespace logxfer
