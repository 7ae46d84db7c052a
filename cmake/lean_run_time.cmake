# SPDX-License-Identifier: MIT
# The optimised ELF builds (release, package, bench) link the C++ run-time library and the
# compiler's support library into the program, and load no library it calls nothing of. Every
# shared library a run maps costs it resident pages: its symbol tables, all read at start-up for
# immediate binding, and the pages around each one touched. libstdc++, libm and libgcc_s
# together were about 1.3 MiB of a run's 4 MiB. The C library and expat stay shared, as a
# distribution wants them (a copy of expat inside a package is refused by lintian).
#   logxfer_lean_run_time(TARGET)   applies it to one executable
function(logxfer_lean_run_time target)
  # wasm-ld knows no --as-needed, and the browser page has no shared libraries to leave out.
  if(WIN32 OR EMSCRIPTEN OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    return()
  endif()
  target_link_options(${target} PRIVATE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-static-libstdc++;-static-libgcc;LINKER:--as-needed>")
endfunction()
