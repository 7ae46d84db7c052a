# SPDX-License-Identifier: MIT
# A library the build cannot do without, looked for with find_package: when it is missing the
# configure step stops with the Debian and Ubuntu package that brings it, instead of CMake's own
# "Could NOT find", which names no package. ALTERNATIVE says what else the user may do.
function(logxfer_require_package name deb_package what alternative)
  find_package(${name} QUIET)
  if(NOT ${name}_FOUND)
    message(FATAL_ERROR
            "${what} was not found: install the Debian or Ubuntu package ${deb_package} "
            "(apt-get install ${deb_package}, as root or with sudo; ./setup installs it too)"
            "${alternative}.")
  endif()
endfunction()
