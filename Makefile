# Thin wrappers around the CMake presets. Every target installs what is missing first.
# With CI set (as .ci/run does) the builds go to build-ci/ and build-ci-asan/ with warnings
# as errors, so a CI run never changes the flags of your own build/.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
PRESET := $(if $(CI),ci,default)
ASAN_PRESET := $(if $(CI),ci-asan,asan)
BUILD_DIR := $(if $(CI),build-ci,build)

.DEFAULT_GOAL := help
.PHONY: help deps build test test-asan play install bench clean format web web-test serve
PORT ?= 8080
WEB_PRESET := $(if $(CI),ci-web,web)
WEB_DIR := $(if $(CI),build-ci-web,build-web)

help:
	@echo "Hexbloom: make TARGET"
	@echo "  play        build the game only and open its window (ARGS=\"--level 4\" passes options)"
	@echo "  build       build the game, its tests and the benchmarks"
	@echo "  test        build everything and run every test"
	@echo "  test-asan   the same under AddressSanitizer and UndefinedBehaviorSanitizer"
	@echo "  install     build and install (PREFIX=$(PREFIX); DESTDIR works too)"
	@echo "  bench       run the benchmarks"
	@echo "  web         build the browser version into build-web/web"
	@echo "  web-test    build it, run its wasm tests under node and play it in headless Chromium"
	@echo "  serve       serve build-web/web on http://localhost:$(PORT)/"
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

# The browser build into build-web/ (the page in build-web/web), with its own packages.
web:
	@bash tools/deps.sh web
	NODE_PATH=/usr/share/nodejs emcmake cmake --preset $(WEB_PRESET) >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build --preset $(WEB_PRESET) -j $(JOBS)

# The wasm unit tests and scenarios under node, then the page in headless Chromium.
web-test: web
	@bash tools/deps.sh web-test
	ctest --preset $(WEB_PRESET)
	HEXBLOOM_WEB_DIR=$(CURDIR)/$(WEB_DIR)/web bash tests/web/run.sh

# Serves the built page on localhost (a service worker needs http://localhost, not file://).
serve:
	@test -f build-web/web/index.html || { echo "serve: run 'make web' first" >&2; exit 1; }
	node tools/serve-web.mjs build-web/web $(PORT)

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'tools/*.cpp')

clean:
	rm -rf build build-asan build-ci build-ci-asan build-web build-ci-web
