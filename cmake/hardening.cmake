# SPDX-License-Identifier: MIT
# The hardening that Debian's dpkg-buildflags gives a package, for the optimised builds (the
# release, package, bench and windows presets): fortified string and memory functions, the
# stack protector, a position-independent executable and, for ELF, full RELRO with immediate
# binding. _FORTIFY_SOURCE needs optimisation (glibc warns without it), so the Debug builds,
# whose sanitizers check the same things and more, are left as they are.
#   logxfer_harden(TARGET)   applies it to one target
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

set(logxfer_optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")

function(logxfer_harden target)
  # WebAssembly keeps its return addresses out of the memory a program can write, and its module
  # is no ELF file: none of this applies to the browser page.
  if(EMSCRIPTEN)
    return()
  endif()
  # -U first: a compiler that defines its own level (as some distributions' do) would otherwise
  # warn of the redefinition.
  target_compile_options(${target} PRIVATE
    "$<${logxfer_optimised}:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2;-fstack-protector-strong>")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    # Given at the link too, the protector brings its run-time library where the C library
    # lacks one (mingw-w64 links libssp for it; glibc has its own).
    target_link_options(${target} PRIVATE "$<${logxfer_optimised}:-fstack-protector-strong>")
  endif()
  if(type STREQUAL "EXECUTABLE" AND NOT WIN32)
    target_link_options(${target} PRIVATE "$<${logxfer_optimised}:LINKER:-z,relro,-z,now>")
    # The compiler's name and version, which every object file and the C start-up files carry
    # in .comment, say nothing at run time; Debian's packages leave the section out.
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND "$<${logxfer_optimised}:${CMAKE_OBJCOPY};--remove-section=.comment;$<TARGET_FILE:${target}>>"
      COMMAND_EXPAND_LISTS
      VERBATIM)
  endif()
endfunction()
