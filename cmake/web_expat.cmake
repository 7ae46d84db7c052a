# SPDX-License-Identifier: MIT
# expat for the browser page: the browser's system has no expat to link, so its C sources from
# Debian's source package (web/expat_source.sh unpacks them, Debian's patches applied) are built
# into the page with the configuration that Debian's own build gives them.
#   LOGXFER_EXPAT_SOURCE   the unpacked source package's expat/ folder
set(LOGXFER_EXPAT_SOURCE "${PROJECT_SOURCE_DIR}/build/web-expat/source/expat" CACHE PATH
    "expat's sources (the expat/ folder of Debian's source package), for the browser page")
if(NOT EXISTS "${LOGXFER_EXPAT_SOURCE}/lib/xmlparse.c")
  message(FATAL_ERROR "expat's sources are not in ${LOGXFER_EXPAT_SOURCE}: "
                      "run web/expat_source.sh (make web does)")
endif()

enable_language(C)
set(expat_config_dir "${CMAKE_CURRENT_BINARY_DIR}/expat_config")
# Little-endian WebAssembly; entropy for the hash salt from the browser's crypto through the
# emulated /dev/urandom; DTD and namespace support as Debian builds it.
file(WRITE "${expat_config_dir}/expat_config.h"
     "#define BYTEORDER 1234\n#define XML_CONTEXT_BYTES 1024\n#define XML_DTD 1\n"
     "#define XML_NS 1\n#define XML_DEV_URANDOM 1\n#define HAVE_MEMMOVE 1\n")
add_library(expat_web STATIC
  "${LOGXFER_EXPAT_SOURCE}/lib/xmlparse.c"
  "${LOGXFER_EXPAT_SOURCE}/lib/xmlrole.c"
  "${LOGXFER_EXPAT_SOURCE}/lib/xmltok.c")
target_include_directories(expat_web SYSTEM PUBLIC "${LOGXFER_EXPAT_SOURCE}/lib")
target_include_directories(expat_web PRIVATE "${expat_config_dir}")
target_compile_definitions(expat_web PRIVATE HAVE_EXPAT_CONFIG_H)
target_compile_options(expat_web PRIVATE -w)
add_library(EXPAT::EXPAT ALIAS expat_web)
