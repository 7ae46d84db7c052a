# SPDX-License-Identifier: MIT
# What `cmake --install`, the .deb and the .tar.gz carry on a POSIX host: the program, its
# manual page, and the README with the sample data so that a new user can try every form at
# once. The tree is the one a Debian package wants: the manual page and the changelog gzipped
# with gzip -9n (no name, no time stamp, so that every build gives the same bytes), and the
# copyright file, in Debian's machine-readable form with the licence's text, in the
# documentation directory. The browser page, where it is built, in share/logxfer/web/.
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/web_install.cmake)

# Directories made by the installation are rwxr-xr-x whatever the umask of the build.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(LOGXFER_GZIP gzip REQUIRED)
set(logxfer_gz_dir ${CMAKE_CURRENT_BINARY_DIR}/gz)

# Gzips a copy of SOURCE into gz/NAME.gz at build time; the output is added to list OUTPUTS.
function(logxfer_gzip source name outputs)
  set(copy ${logxfer_gz_dir}/${name})
  add_custom_command(
    OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${copy}
    COMMAND ${LOGXFER_GZIP} -9nf ${copy}
    DEPENDS ${source}
    COMMENT "Compressing ${name}"
    VERBATIM)
  set(${outputs} ${${outputs}} ${copy}.gz PARENT_SCOPE)
endfunction()

set(logxfer_gz_files)
logxfer_gzip(${PROJECT_SOURCE_DIR}/man/logxfer.1 logxfer.1 logxfer_gz_files)
logxfer_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog changelog logxfer_gz_files)
add_custom_target(compressed_docs ALL DEPENDS ${logxfer_gz_files})

install(TARGETS logxfer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${logxfer_gz_dir}/logxfer.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md ${logxfer_gz_dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES
          examples/README.md
          examples/SAMPLE.ZQ examples/ALLJA.TXT examples/ALLJA.DBF
          examples/SAMPLE.adi examples/SAMPLE.adx examples/SAMPLE.csv examples/wsjtx_log.adi
          examples/lotwreport.adi
          examples/station_log.txt examples/area_table.txt
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
logxfer_install_web(${CMAKE_INSTALL_DATADIR}/logxfer/web)
# lintian takes the page's index.html for documentation; the override says it is not.
if(EXISTS "${logxfer_web_dir}/logxfer_web.js")
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
          RENAME logxfer)
endif()
