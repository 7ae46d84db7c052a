# SPDX-License-Identifier: MIT
# Fails when a file of src/ is not named in HACKING.md's table of files, so that the map of the
# code stays whole as files come and go.
#
# A row of that table begins with "| `src/". It names a file by its path in backticks
# (`src/run.cpp`), or a header and its source together (`src/run.*`); a row that begins with a
# folder's path (| `src/host/...) may name other files of that folder by their names alone
# (`dos_io.cpp`, `host_system.h`).
#
#   cmake -DSOURCE_DIR=<the source tree> -P check_hacking_map.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# The rows, one list element each. The text's own semicolons and brackets would split or join
# CMake list elements, so they are blanked first; no file name holds one.
file(READ ${SOURCE_DIR}/HACKING.md text)
string(REPLACE ";" " " text "${text}")
string(REPLACE "[" " " text "${text}")
string(REPLACE "]" " " text "${text}")
string(REPLACE "\n" ";" lines "${text}")
set(rows "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\| `src/")
    list(APPEND rows "${line}")
  endif()
endforeach()
if(NOT rows)
  message(FATAL_ERROR "HACKING.md has no row that names a file of src/")
endif()

# True in out when a row names the file of src/ at path (folder/name.ext, or name.ext at the top).
function(named_in_rows path out)
  get_filename_component(folder ${path} DIRECTORY)
  get_filename_component(name ${path} NAME)
  get_filename_component(stem ${path} NAME_WLE)
  if(folder STREQUAL "")
    set(stem_path ${stem})
  else()
    set(stem_path ${folder}/${stem})
  endif()
  foreach(row IN LISTS rows)
    set(names "`src/${path}`" "`src/${stem_path}.*`")
    if(NOT folder STREQUAL "" AND row MATCHES "^\\| `src/${folder}/")
      list(APPEND names "`${name}`" "`${stem}.*`")
    endif()
    foreach(spelling IN LISTS names)
      string(FIND "${row}" "${spelling}" at)
      if(at GREATER -1)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
set(unnamed "")
foreach(path IN LISTS files)
  named_in_rows(${path} named)
  if(NOT named)
    list(APPEND unnamed "src/${path}")
  endif()
endforeach()

if(unnamed)
  list(JOIN unnamed "\n" text)
  message(FATAL_ERROR "Files of src/ that HACKING.md's table of files does not name:\n${text}")
endif()
list(LENGTH files count)
message(STATUS "HACKING.md names all ${count} files of src/")
