# SPDX-License-Identifier: MIT
# Thin wrapper over the CMake presets: `make demo` and `make test` are the two entry points.
.PHONY: demo test web

# The builds under CMake's own makefiles would otherwise each announce every directory they
# enter and leave.
MAKEFLAGS += --no-print-directory

demo:
	cmake --preset release
	cmake --build --preset release
	sh examples/demo.sh build/release

# The browser page in build/web/: the program compiled to WebAssembly with Debian's emscripten,
# expat from Debian's source package.
web:
	sh web/expat_source.sh build/web-expat
	cmake --preset web
	cmake --build --preset web

# After the tests, each one skipped with its reason (a reader not installed, running as root);
# the status is ctest's.
test:
	cmake --preset debug
	cmake --build --preset debug
	@# The page too where emscripten is installed, for the test that drives it in Chromium.
	@if command -v emcc >/dev/null; then $(MAKE) web; fi
	@rm -f build/debug/test_results.xml
	@status=0; ctest --preset debug --output-junit test_results.xml || status=$$?; \
	  cmake -DJUNIT=build/debug/test_results.xml -P cmake/list_skipped_tests.cmake; \
	  exit $$status
