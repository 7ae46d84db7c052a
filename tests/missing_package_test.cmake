# SPDX-License-Identifier: MIT
# Configures the project once for each library it cannot build without, with find_package told
# not to find that one, and checks that the configure step fails naming the package to install.
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P missing_package_test.cmake
cmake_minimum_required(VERSION 3.25)

# find_package's name, then the Debian package the message must name.
set(cases GTest libgtest-dev EXPAT libexpat1-dev)
while(cases)
  list(POP_FRONT cases name deb_package)
  set(build "${WORK_DIR}/without_${name}")
  file(REMOVE_RECURSE "${build}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -DLOGXFER_BUILD_BENCH=OFF
            -DCMAKE_DISABLE_FIND_PACKAGE_${name}=ON
    RESULT_VARIABLE status
    OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  if(status EQUAL 0)
    message(FATAL_ERROR "the project configured without ${name}:\n${out}${err}")
  endif()
  # CMake wraps the message's lines.
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(NOT err MATCHES "install the Debian or Ubuntu package ${deb_package} ")
    message(FATAL_ERROR "configuring without ${name} does not name ${deb_package}:\n${err}")
  endif()
endwhile()
