# SPDX-License-Identifier: MIT
# Fails when a file of src/ includes a header of a layer above its own.
#
# A folder of src/ is one layer or one subsystem. A file may include the headers of its own
# folder and of the folders of a lower rank; folders of the same rank are peers that know nothing
# of each other. The files at the top of src/ (the entry point, the driver, the options) may
# include everything. HACKING.md draws the same table.
#
#   cmake -DSOURCE_DIR=<the source tree> -P check_include_directions.cmake

set(rank_base 0)         # byte and number helpers, no system calls
set(rank_host 1)         # files, streams, identity, locks, paths, character sets
set(rank_console 2)      # console texts, the message catalogue, the fatal-error exit
set(rank_dbase 2)        # the dBASE III file header
set(rank_contact 3)      # the one in-memory form of a contact
set(rank_area 4)         # the area table: storage, loaders, order, lookup, rewrite
set(rank_station_log 5)  # the 64-byte record, its listing line, the station-log reader
set(rank_hamlog 6)       # HAMLOG fields, template, record image, text line, database
set(rank_adif 7)         # ADI and ADX, read and written
set(rank_csv 7)          # HAMLOG CSV, read and written
set(rank_top 9)          # main, the driver, the options

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

function(rank_of folder out)
  if(folder STREQUAL "")
    set(${out} ${rank_top} PARENT_SCOPE)
  elseif(DEFINED rank_${folder})
    set(${out} ${rank_${folder}} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(faults "")
foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  rank_of("${folder}" own_rank)
  if(own_rank STREQUAL "")
    list(APPEND faults "src/${source}: folder '${folder}' has no rank in this check")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    if(NOT EXISTS ${SOURCE_DIR}/src/${header})
      list(APPEND faults "src/${source}: includes \"${header}\", which is not a path under src/")
      continue()
    endif()
    get_filename_component(header_folder ${header} DIRECTORY)
    if(header_folder STREQUAL folder)
      continue()
    endif()
    rank_of("${header_folder}" header_rank)
    if(header_rank STREQUAL "" OR NOT header_rank LESS own_rank)
      list(APPEND faults "src/${source}: includes \"${header}\", a layer above or beside its own")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Includes against the layer directions:\n${text}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files of src/ include only their own folder and the layers below")
