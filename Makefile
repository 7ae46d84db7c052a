# Thin wrapper over the CMake presets: `make demo` and `make test` are the two entry points.
.PHONY: demo test

demo:
	cmake --preset release
	cmake --build --preset release
	sh examples/demo.sh build/release

test:
	cmake --preset debug
	cmake --build --preset debug
	ctest --preset debug
