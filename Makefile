# Thin wrappers around the CMake presets. Every target installs what is missing first.
# With CI set (as .ci/run does) the builds go to build-ci/ and build-ci-asan/ with warnings
# as errors, so a CI run never changes the flags of your own build/.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
PRESET := $(if $(CI),ci,default)
ASAN_PRESET := $(if $(CI),ci-asan,asan)
BUILD_DIR := $(if $(CI),build-ci,build)

.DEFAULT_GOAL := help
.PHONY: help deps build test test-asan play install bench clean format

help:
	@echo "Hexbloom: make TARGET"
	@echo "  play        build the game only and open its window (ARGS=\"--level 4\" passes options)"
	@echo "  build       build the game, its tests and the benchmarks"
	@echo "  test        build everything and run every test"
	@echo "  test-asan   the same under AddressSanitizer and UndefinedBehaviorSanitizer"
	@echo "  install     build and install (PREFIX=$(PREFIX); DESTDIR works too)"
	@echo "  bench       run the benchmarks"
	@echo "  deps        install the Debian packages that are missing"
	@echo "  format      clang-format the sources"
	@echo "  clean       remove the build folders"
	@echo "  help        this list"

deps:
	@bash tools/deps.sh

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET)

test-asan: deps
	cmake --preset $(ASAN_PRESET) >/dev/null
	cmake --build --preset $(ASAN_PRESET) -j $(JOBS)
	ctest --preset $(ASAN_PRESET)

# Only the game: no tests, no benchmarks.
play: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS) --target hexbloom
	./$(BUILD_DIR)/hexbloom $(ARGS)

install: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS) --target hexbloom hexbloom_install_data
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

bench: build
	./$(BUILD_DIR)/bench/hexbloom_bench

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'tools/*.cpp')

clean:
	rm -rf build build-asan build-ci build-ci-asan
