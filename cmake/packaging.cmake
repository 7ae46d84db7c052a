# SPDX-License-Identifier: MIT
# CPack set-up for POSIX hosts: a Debian package and a plain .tar.gz of the installed tree.
#   cmake --workflow --preset package      (configure without tests, build, cpack)
# or, in any build directory, `cpack -G DEB` / `cpack -G TGZ`.

set(CPACK_PACKAGE_NAME "logxfer")
set(CPACK_PACKAGE_VENDOR "logxfer maintainers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert ham radio station logs between HAMLOG, ADIF and a 1992 binary log")
# Debian's long description: lines of at most 72 characters.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "logxfer converts amateur-radio contact logs between the forms that\n"
    "Japanese stations keep them in. From a station log of 64-byte binary\n"
    "contact records it prints a fixed-column listing, prints text lines in\n"
    "the record layout of the HAMLOG logging program, or appends the contacts\n"
    "to a HAMLOG database (dBASE III, MOULOG.DBF), filling HAMLOG's QTH field\n"
    "from an area table (ALLJA.TXT, or its dBASE form). Its options write a\n"
    "station log, a HAMLOG database or a HAMLOG CSV file as ADIF (ADI or\n"
    "ADX, for LoTW, Club Log, QRZ and other loggers) or as the HAMLOG CSV\n"
    "file that HAMLOG for Windows imports, and read ADIF files back into a\n"
    "HAMLOG database or CSV file, skipping contacts already there.\n"
    "\n"
    "Without an option it is a port of a 1992 MS-DOS converter and writes\n"
    "the same bytes.")
set(CPACK_PACKAGE_CONTACT "logxfer maintainers <maintainers@users.noreply.c-seed-fcb50fd2.example>")
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_STRIP_FILES ON)

if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR "DEB;TGZ")
endif()

# Debian package: logxfer_<version>_<arch>.deb, installed under /usr.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
# The run-time libraries come from dpkg-shlibdeps (dpkg-dev) where it is there; without it the
# dependencies of the program, which links the C++ run-time in, are named by hand.
find_program(LOGXFER_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LOGXFER_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libexpat1")
endif()

# The .tar.gz holds the same tree as the package: bin/, share/man/man1/, share/doc/logxfer/.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

# The package's changelog (share/doc/logxfer/changelog.gz) must be the one of this version.
set(CPACK_LOGXFER_CHANGELOG "${PROJECT_SOURCE_DIR}/packaging/changelog")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/check_changelog.cmake")

include(CPack)
