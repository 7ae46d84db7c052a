# SPDX-License-Identifier: MIT
# The warnings the project's own code is compiled with, in every build: set on each target rather
# than in the presets' CMAKE_CXX_FLAGS, so that a build configured by hand (another compiler, a
# build directory of its own) warns as the presets' builds do. The code stays free of them with
# gcc and with clang.
#   logxfer_warnings(TARGET...)   applies them to the targets named
set(logxfer_warning_options "$<$<CXX_COMPILER_ID:GNU,Clang,AppleClang>:-Wall;-Wextra;-Wpedantic>")

function(logxfer_warnings)
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE ${logxfer_warning_options})
  endforeach()
endfunction()
