# SPDX-License-Identifier: MIT
# The list of skipped tests that `make test` prints, from a JUnit file as CTest writes it: a
# GoogleTest skip with its reason (escaped as XML escapes it), a skip without a reason, a test
# that passed and one that failed, which are not listed.
#   cmake -DSCRIPT=cmake/list_skipped_tests.cmake -DWORK_DIR=... -P list_skipped_tests_test.cmake
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY "${WORK_DIR}")
set(junit "${WORK_DIR}/results.xml")
file(WRITE "${junit}" [=[<?xml version="1.0" encoding="UTF-8"?>
<testsuite name="(empty)" tests="4" failures="1" disabled="0" skipped="2">
	<testcase name="Db.ReadOnly" classname="Db.ReadOnly" time="0.01" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>[ RUN      ] Db.ReadOnly
/src/tests/db_test.cpp:94: Skipped
running as root, where permission bits &lt;0444&gt; do not stop writes; &quot;the directory&quot; &amp; more
[  SKIPPED ] Db.ReadOnly (0 ms)
</system-out>
	</testcase>
	<testcase name="Readers.Passed" classname="Readers.Passed" time="0.2" status="run">
		<system-out>[       OK ] Readers.Passed: Skipped
not this one
</system-out>
	</testcase>
	<testcase name="Readers.Failed" classname="Readers.Failed" time="0.2" status="fail">
		<failure message="Failed"/>
		<system-out>x.cpp:3: Skipped
nor this one
</system-out>
	</testcase>
	<testcase name="Readers.Silent" classname="Readers.Silent" time="0.1" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>/src/tests/r_test.cpp:7: Skipped
[  SKIPPED ] Readers.Silent (0 ms)
</system-out>
	</testcase>
</testsuite>
]=])
execute_process(
  COMMAND ${CMAKE_COMMAND} -DJUNIT=${junit} -P ${SCRIPT}
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
set(expected "2 tests were skipped:
  Db.ReadOnly: running as root, where permission bits <0444> do not stop writes; \"the directory\" & more
  Readers.Silent: no reason given
")
if(NOT status EQUAL 0 OR NOT "${out}${err}" STREQUAL expected)
  message(FATAL_ERROR "status ${status}, listed:\n${out}${err}\nexpected:\n${expected}")
endif()

file(WRITE "${junit}" [=[<testsuite><testcase name="A.B" status="run"></testcase></testsuite>]=])
execute_process(
  COMMAND ${CMAKE_COMMAND} -DJUNIT=${junit} -P ${SCRIPT}
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
if(NOT "${out}${err}" STREQUAL "No test was skipped.\n")
  message(FATAL_ERROR "with nothing skipped, listed:\n${out}${err}")
endif()
