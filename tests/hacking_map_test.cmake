# SPDX-License-Identifier: MIT
# The check that HACKING.md names every file of src/, on a small tree of its own: the ways a row
# may name a file, and the files it must report (one named only in another folder's row, one
# named only outside the table, a header whose source the row does not cover).
#   cmake -DSCRIPT=cmake/check_hacking_map.cmake -DWORK_DIR=... -P hacking_map_test.cmake
cmake_minimum_required(VERSION 3.25)

set(tree "${WORK_DIR}/tree")
file(REMOVE_RECURSE "${tree}")
foreach(path main.cpp run.h run.cpp host/dos_io.h host/dos_io.cpp host/host_system.h
             base/ascii.h base/le_bytes.h area/area_table.h area/area_load.cpp
             csv/hamlog_csv.h csv/hamlog_csv_reader.h csv/hamlog_csv_reader.cpp)
  file(WRITE "${tree}/src/${path}" "")
endforeach()
# Semicolons and brackets in a row, as prose has them, must not hide the names after them.
file(WRITE "${tree}/HACKING.md" [=[
# Notes

`src/base/le_bytes.h` is named here, outside the table, which does not count.

| File | Its one job |
|---|---|
| `src/main.cpp` | the entry point; [then] the driver |
| `src/run.*` | the driver |
| `src/host/dos_io.h`, `dos_io.cpp` | files; `host_system.h` is what they share |
| `src/base/ascii.h` | ASCII tests; also `area_load.cpp` of another folder, which does not count |
| `src/area/area_table.h` | the area table |
| `src/csv/hamlog_csv.h` | the layout; [its reader] `src/csv/hamlog_csv_reader.h` |
]=])

# The check run on the tree: its exit status and what it said.
macro(run_check)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SCRIPT}
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
endmacro()

run_check()
set(expected_unnamed src/area/area_load.cpp src/base/le_bytes.h src/csv/hamlog_csv_reader.cpp)
string(REGEX MATCHALL "src/[a-z_/]+\\.(h|cpp)" reported "${err}")
list(SORT reported)
if(status EQUAL 0 OR NOT reported STREQUAL expected_unnamed)
  message(FATAL_ERROR "status ${status}, reported: ${reported}\nexpected: ${expected_unnamed}\n${out}${err}")
endif()

# Once the table names them, the tree passes.
file(APPEND "${tree}/HACKING.md" [=[
| `src/area/area_load.cpp` | the loaders |
| `src/base/le_bytes.h` | little-endian numbers |
| `src/csv/hamlog_csv_reader.*` | the reader |
]=])
run_check()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "a tree whose table names every file failed:\n${out}${err}")
endif()
