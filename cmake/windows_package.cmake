# SPDX-License-Identifier: MIT
# The Windows release: one .zip made by CPack (cmake --build --preset windows --target package)
# that opens into a folder holding logxfer.exe, the README with the Windows notes it links to
# (docs/windows.md), the copyright notice and the licence, and the examples, each once; the
# browser page in web/ where it is built. No manual page: Windows has no man.
include(${PROJECT_SOURCE_DIR}/cmake/web_install.cmake)
logxfer_install_web(web)
install(TARGETS logxfer RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/COPYRIGHT DESTINATION . RENAME COPYRIGHT.txt)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/docs/windows.md ${PROJECT_SOURCE_DIR}/docs/web.md DESTINATION docs)
# The sample files are byte-exact inputs: copied as they are, without their git attributes or
# the shell scripts that only a POSIX system runs.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples
        PATTERN ".gitattributes" EXCLUDE
        PATTERN "*.sh" EXCLUDE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME logxfer)
set(CPACK_PACKAGE_VENDOR "logxfer maintainers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Converts a station log to a listing, HAMLOG text lines or a HAMLOG database")
set(CPACK_PACKAGE_FILE_NAME "logxfer-${PROJECT_VERSION}-win64")
# The archive opens into one folder named like the archive.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
include(CPack)
