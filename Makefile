# Thin wrapper over the CMake presets: `make demo` and `make test` are the two entry points.
.PHONY: demo test

# The builds under CMake's own makefiles would otherwise each announce every directory they
# enter and leave.
MAKEFLAGS += --no-print-directory

demo:
	cmake --preset release
	cmake --build --preset release
	sh examples/demo.sh build/release

test:
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug
