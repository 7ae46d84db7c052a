# SPDX-License-Identifier: MIT
# Fails when a source file under src/, tests/, tools/, fuzz/ or bench/ lacks the licence's SPDX
# line at its head: the first line, or in a script the line after its #! line
# (tools/add_spdx.sh writes them so).
#   cmake -DSOURCE_DIR=<the source tree> -P check_spdx.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(patterns *.cpp *.h *.js *.cmake CMakeLists.txt *.sh *.py *.pl)
set(files "")
foreach(folder src tests tools fuzz bench web)
  set(globs "")
  foreach(pattern IN LISTS patterns)
    list(APPEND globs ${SOURCE_DIR}/${folder}/${pattern})
  endforeach()
  file(GLOB_RECURSE found LIST_DIRECTORIES false ${globs})
  # Scripts without an extension, such as bench/run, at the top of a folder.
  file(GLOB top LIST_DIRECTORIES false ${SOURCE_DIR}/${folder}/*)
  foreach(candidate IN LISTS top)
    get_filename_component(name ${candidate} NAME)
    if(NOT name MATCHES "\\.")
      file(READ ${candidate} start LIMIT 2)
      if(start STREQUAL "#!")
        list(APPEND found ${candidate})
      endif()
    endif()
  endforeach()
  list(APPEND files ${found})
endforeach()
# Others' code, installed by npm for the tests.
list(FILTER files EXCLUDE REGEX "/node_modules/")

set(missing "")
foreach(file IN LISTS files)
  file(STRINGS ${file} head LIMIT_COUNT 2)
  list(LENGTH head lines)
  set(first "")
  set(second "")
  if(lines GREATER 0)
    list(GET head 0 first)
  endif()
  if(lines GREATER 1)
    list(GET head 1 second)
  endif()
  if(first MATCHES "^(//|#) SPDX-License-Identifier: MIT$")
    continue()
  endif()
  if(first MATCHES "^#!" AND second MATCHES "^(//|#) SPDX-License-Identifier: MIT$")
    continue()
  endif()
  file(RELATIVE_PATH shown ${SOURCE_DIR} ${file})
  string(APPEND missing "  ${shown}\n")
endforeach()

list(LENGTH files checked)
if(NOT missing STREQUAL "")
  message(FATAL_ERROR "files without the SPDX line at their head (tools/add_spdx.sh adds it):\n"
                      "${missing}")
endif()
message(STATUS "${checked} files, each with its SPDX line")
