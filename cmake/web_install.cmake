# SPDX-License-Identifier: MIT
# The browser page that `make web` wrote into build/web/, carried by the packages of the other
# systems: under share/logxfer/web/ in the .deb and the .tar.gz, in web/ beside logxfer.exe in the
# Windows .zip. A tree configured before the page was built carries none, and says so.
#   logxfer_install_web(DESTINATION)
set(logxfer_web_dir "${PROJECT_SOURCE_DIR}/build/web")
set(logxfer_web_files index.html logxfer_page.css logxfer_page.js logxfer_web.js)

function(logxfer_install_web destination)
  if(NOT EXISTS "${logxfer_web_dir}/logxfer_web.js")
    message(STATUS "No browser page in ${logxfer_web_dir} (make web): the package carries none")
    return()
  endif()
  list(TRANSFORM logxfer_web_files PREPEND "${logxfer_web_dir}/" OUTPUT_VARIABLE files)
  install(FILES ${files} DESTINATION "${destination}")
endfunction()
