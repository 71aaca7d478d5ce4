# Thin wrappers around the CMake presets. Every target installs what is missing first.
JOBS ?= $(shell nproc)
CI_FLAGS := $(if $(CI),-DHEXBLOOM_WERROR=ON,)

.PHONY: deps build test test-asan play bench clean format

deps:
	@bash tools/deps.sh

build: deps
	cmake --preset default $(CI_FLAGS) >/dev/null
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default

test-asan: deps
	cmake --preset asan $(CI_FLAGS) >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

play: build
	./build/hexbloom $(ARGS)

bench: build
	./build/bench/hexbloom_bench

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp')

clean:
	rm -rf build build-asan
