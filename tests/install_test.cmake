# SPDX-License-Identifier: MIT
# Installs the build into a fresh prefix and runs the installed logxfer on the samples in every
# form, next to the build-tree binary on copies of the same files: standard output, the error
# stream, the exit status and every file left behind must be the same bytes.
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DBUILT_BINARY=...
#         -DBINDIR=bin -DMANDIR=share/man -DDOCDIR=share/doc/logxfer -DGZIP=/usr/bin/gzip
#         -P install_test.cmake
cmake_minimum_required(VERSION 3.25)

foreach(var BUILD_DIR SOURCE_DIR WORK_DIR BUILT_BINARY BINDIR MANDIR DOCDIR GZIP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_test.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

execute_process(
  COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${prefix}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}${err}")
endif()

# What a user gets: the program, the manual page where man finds it, the copyright notice and
# the changelog beside the README, the samples.
set(installed "${prefix}/${BINDIR}/logxfer")
if(NOT EXISTS "${installed}" OR IS_DIRECTORY "${installed}")
  message(FATAL_ERROR "no program at ${installed}")
endif()

# A gzipped file of the tree must unpack to its source, and carry no name or time stamp in its
# gzip header (bytes 4-7 the time, flag bit 3 a name), so that every build gives the same bytes.
function(expect_gzip_of gz source)
  if(NOT EXISTS "${prefix}/${gz}")
    message(FATAL_ERROR "${gz} is not installed")
  endif()
  execute_process(
    COMMAND "${GZIP}" -dc "${prefix}/${gz}"
    OUTPUT_FILE "${WORK_DIR}/unpacked"
    RESULT_VARIABLE status)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK_DIR}/unpacked" "${SOURCE_DIR}/${source}"
    RESULT_VARIABLE differ)
  if(NOT status EQUAL 0 OR NOT differ EQUAL 0)
    message(FATAL_ERROR "${gz} does not unpack to ${source}")
  endif()
  file(READ "${prefix}/${gz}" header LIMIT 8 HEX)
  string(SUBSTRING "${header}" 6 2 flags)
  string(SUBSTRING "${header}" 8 8 mtime)
  if(NOT mtime STREQUAL "00000000" OR flags MATCHES "^[0-9a-f][89a-f]$")
    message(FATAL_ERROR "${gz} carries a time stamp or a file name (header ${header})")
  endif()
endfunction()
expect_gzip_of("${MANDIR}/man1/logxfer.1.gz" man/logxfer.1)
expect_gzip_of("${DOCDIR}/changelog.gz" packaging/changelog)
foreach(f README.md copyright)
  if(NOT EXISTS "${prefix}/${DOCDIR}/${f}")
    message(FATAL_ERROR "${f} is not installed in ${DOCDIR}")
  endif()
endforeach()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E compare_files "${prefix}/${DOCDIR}/copyright"
          "${SOURCE_DIR}/packaging/copyright"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the copyright file is not packaging/copyright")
endif()
# The copyright file holds the licence as Debian's machine-readable form writes a text: each
# line indented by one blank, an empty line as " .". Undone, it must be LICENSE from its
# first paragraph on (LICENSE's title and copyright line are the file's own fields).
file(READ "${prefix}/${DOCDIR}/copyright" copyright)
file(READ "${SOURCE_DIR}/LICENSE" licence)
string(REGEX REPLACE "^.*\nLicense: MIT\n" "" dep5_text "${copyright}")
string(REGEX REPLACE "(^|\n) \\.\n" "\\1\n" dep5_text "${dep5_text}")
string(REGEX REPLACE "(^|\n) " "\\1" dep5_text "${dep5_text}")
string(REGEX REPLACE "^MIT License\n\nCopyright \\(c\\) 2026 the logxfer authors\n\n" ""
       licence_text "${licence}")
if(NOT copyright MATCHES "\nCopyright: 2026 the logxfer authors\nLicense: MIT\n"
   OR NOT dep5_text STREQUAL licence_text OR licence_text STREQUAL licence)
  message(FATAL_ERROR "the copyright file does not carry LICENSE's text:\n${dep5_text}")
endif()
set(samples SAMPLE.ZQ ALLJA.TXT ALLJA.DBF)
foreach(f ${samples} README.md station_log.txt area_table.txt wsjtx_log.adi)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E compare_files "${prefix}/${DOCDIR}/examples/${f}"
            "${SOURCE_DIR}/examples/${f}"
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "examples/${f} is not installed in ${DOCDIR}/examples")
  endif()
endforeach()

# Runs one binary in a directory of its own holding copies of the installed samples, with TMP
# naming that directory so that LOGXFER.ERR lands there as well.
function(run_in dir binary)
  file(MAKE_DIRECTORY "${dir}")
  foreach(f ${samples})
    file(COPY "${prefix}/${DOCDIR}/examples/${f}" DESTINATION "${dir}")
  endforeach()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "TMP=${dir}" "${binary}" ${ARGN}
    WORKING_DIRECTORY "${dir}"
    OUTPUT_FILE "${dir}/stdout"
    ERROR_FILE "${dir}/stderr"
    RESULT_VARIABLE status)
  file(WRITE "${dir}/status" "${status}")
endfunction()

# One form: both binaries, then every file of the two directories compared.
function(check_form name)
  set(a "${WORK_DIR}/${name}/installed")
  set(b "${WORK_DIR}/${name}/built")
  run_in("${a}" "${installed}" ${ARGN})
  run_in("${b}" "${BUILT_BINARY}" ${ARGN})

  file(READ "${a}/status" status)
  if(NOT status STREQUAL "0")
    file(READ "${a}/stderr" err)
    message(FATAL_ERROR "${name}: installed logxfer ${ARGN} exited with ${status}:\n${err}")
  endif()
  file(GLOB_RECURSE files_a RELATIVE "${a}" "${a}/*")
  file(GLOB_RECURSE files_b RELATIVE "${b}" "${b}/*")
  list(SORT files_a)
  list(SORT files_b)
  if(NOT files_a STREQUAL files_b)
    message(FATAL_ERROR "${name}: the runs left different files:\n${files_a}\n${files_b}")
  endif()
  foreach(f ${files_a})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}/${f}" "${b}/${f}"
                    RESULT_VARIABLE differ)
    if(NOT differ EQUAL 0)
      message(FATAL_ERROR "${name}: ${f} differs between the installed and the built binary")
    endif()
  endforeach()
  set(check_files ${files_a} PARENT_SCOPE)
  set(check_dir "${a}" PARENT_SCOPE)
endfunction()

# A file the run must have written, not left empty.
function(expect_written name dir file)
  if(NOT EXISTS "${dir}/${file}")
    message(FATAL_ERROR "${name}: the run wrote no ${file}")
  endif()
  file(SIZE "${dir}/${file}" size)
  if(size EQUAL 0)
    message(FATAL_ERROR "${name}: ${file} is empty")
  endif()
endfunction()

check_form(listing SAMPLE.ZQ)
expect_written(listing "${check_dir}" stdout)

check_form(hamlog_text_from_text_table SAMPLE.ZQ ALLJA.TXT)
expect_written(hamlog_text_from_text_table "${check_dir}" stdout)

check_form(hamlog_text_from_dbase_table SAMPLE.ZQ ALLJA.DBF)
expect_written(hamlog_text_from_dbase_table "${check_dir}" stdout)

# The databases carry today's date in their headers; both runs of a form are seconds apart.
check_form(append SAMPLE.ZQ ALLJA.TXT MOULOG.DBF)
expect_written(append "${check_dir}" MOULOG.DBF)

check_form(append_and_rewrite SAMPLE.ZQ ALLJA.DBF MOULOG.DBF NEW_ALLJA.TXT)
expect_written(append_and_rewrite "${check_dir}" MOULOG.DBF)
expect_written(append_and_rewrite "${check_dir}" NEW_ALLJA.TXT)
