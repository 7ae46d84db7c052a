# SPDX-License-Identifier: MIT
# Renders the manual page as `man` does and fails on any groff warning, on a non-zero status,
# and on a rendered line wider than the terminal page (a preformatted table that runs over).
#   cmake -DMAN_PAGE=man/logxfer.1 -P man_page_test.cmake
cmake_minimum_required(VERSION 3.25)

find_program(GROFF groff)
if(NOT GROFF)
  message(FATAL_ERROR "groff not found (Debian package groff-base)")
endif()
if(NOT EXISTS "${MAN_PAGE}")
  message(FATAL_ERROR "no manual page at ${MAN_PAGE}")
endif()

# Every warning on, for the PostScript default and for the terminal device man uses.
foreach(device ps utf8)
  execute_process(
    COMMAND ${GROFF} -ww -z -man -T${device} "${MAN_PAGE}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err STREQUAL "" OR NOT out STREQUAL "")
    message(FATAL_ERROR "groff -T${device} (status ${status}):\n${out}${err}")
  endif()
endforeach()

# The terminal rendering at groff's default width of 78 columns.
execute_process(
  COMMAND ${GROFF} -man -Tascii -P-cbou "${MAN_PAGE}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE page
  ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "groff -Tascii (status ${status}):\n${err}")
endif()
string(REPLACE ";" "," page "${page}")
string(REPLACE "\n" ";" lines "${page}")
list(LENGTH lines line_count)
if(line_count LESS 100)
  message(FATAL_ERROR "the rendered page has only ${line_count} lines:\n${page}")
endif()
foreach(line IN LISTS lines)
  string(LENGTH "${line}" width)
  if(width GREATER 78)
    message(FATAL_ERROR "rendered line of ${width} columns:\n${line}")
  endif()
endforeach()

# The sections a reader looks for.
foreach(section NAME SYNOPSIS DESCRIPTION FILES ENVIRONMENT "EXIT STATUS" DIAGNOSTICS EXAMPLES
        AUTHORS COPYRIGHT)
  string(FIND "${page}" "\n${section}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the rendered page has no section ${section}")
  endif()
endforeach()
