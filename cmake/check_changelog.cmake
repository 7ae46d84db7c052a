# SPDX-License-Identifier: MIT
# Run by CPack before it builds the packages (CPACK_PRE_BUILD_SCRIPTS): the newest entry of the
# Debian changelog must name the version being packaged. lintian does not notice a changelog
# left behind after a version change; this refuses to package one.
file(READ "${CPACK_LOGXFER_CHANGELOG}" head LIMIT 200)
string(REGEX MATCH "^[^\n]*" newest "${head}")
string(REPLACE "." "[.]" version_pattern "${CPACK_PACKAGE_VERSION}")
if(NOT newest MATCHES "^logxfer \\(${version_pattern}\\) ")
  message(FATAL_ERROR "${CPACK_LOGXFER_CHANGELOG} begins with \"${newest}\": give it an entry "
                      "for logxfer ${CPACK_PACKAGE_VERSION} first")
endif()
