# Thin wrappers around the CMake presets. Every target installs what is missing first.
# With CI set (as .ci/run does) the builds go to build-ci/ and build-ci-asan/ with warnings
# as errors, so a CI run never changes the flags of your own build/.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
PRESET := $(if $(CI),ci,default)
ASAN_PRESET := $(if $(CI),ci-asan,asan)
BUILD_DIR := $(if $(CI),build-ci,build)

.DEFAULT_GOAL := help
.PHONY: help deps build test test-asan play install uninstall bench clean format web web-test serve
PORT ?= 8080
WEB_PRESET := $(if $(CI),ci-web,web)
WEB_DIR := $(if $(CI),build-ci-web,build-web)

help:
	@echo "Hexbloom: make TARGET"
	@echo "  play        build the game only and open its window (ARGS=\"--level=4\" passes options)"
	@echo "  build       build the game, its tests and the benchmarks"
	@echo "  test        build everything and run every test"
	@echo "  test-asan   the same under AddressSanitizer and UndefinedBehaviorSanitizer"
	@echo "  install     build and install, stripped (PREFIX=$(PREFIX); DESTDIR works too)"
	@echo "  uninstall   remove exactly what the last install from this build put down"
	@echo "  bench       run the benchmarks"
	@echo "  web         build the browser version: the page alone, in build-web/site"
	@echo "  web-test    build it with its wasm tests, run them under node, play it in headless Chromium"
	@echo "  serve       serve build-web/site on http://localhost:$(PORT)/"
	@echo "  deps        install the Debian packages that are missing"
	@echo "  format      clang-format the sources"
	@echo "  clean       remove the build folders"
	@echo "  help        this list"
	@echo "JOBS=N sets the build's parallel jobs (default: every core, here $(JOBS))."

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
	cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip
	@# CMake rewrites install_manifest.txt at every install (the install test's too): keep
	@# this one's list for uninstall, added to what an earlier install put elsewhere.
	@cat $(BUILD_DIR)/install_manifest.txt $(BUILD_DIR)/installed-files.txt 2>/dev/null | \
		sort -u > $(BUILD_DIR)/installed-files.txt.new
	@mv $(BUILD_DIR)/installed-files.txt.new $(BUILD_DIR)/installed-files.txt

uninstall:
	@bash tools/uninstall.sh $(BUILD_DIR)/installed-files.txt

bench: build
	./$(BUILD_DIR)/bench/hexbloom_bench

# The browser build in build-web/ with its own packages: the page alone lands in
# build-web/site, ready to copy to a host; the wasm tests are built by web-test only.
web:
	@bash tools/deps.sh web
	NODE_PATH=/usr/share/nodejs emcmake cmake --preset $(WEB_PRESET) >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build --preset $(WEB_PRESET) -j $(JOBS) --target hexbloom_site

# Everything of the browser build (the wasm tests and the runner under node too), the unit
# tests and scenarios under node, then the page in headless Chromium.
web-test: web
	@bash tools/deps.sh web-test
	NODE_PATH=/usr/share/nodejs cmake --build --preset $(WEB_PRESET) -j $(JOBS)
	ctest --preset $(WEB_PRESET)
	HEXBLOOM_WEB_DIR=$(CURDIR)/$(WEB_DIR)/site bash tests/web/run.sh

# Serves the page alone on localhost (a service worker needs http://localhost, not file://).
serve:
	@test -f build-web/site/index.html || { echo "serve: run 'make web' first" >&2; exit 1; }
	node tools/serve-web.mjs build-web/site $(PORT)

format:
	@bash tools/deps.sh format
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'tools/*.cpp')

clean:
	rm -rf build build-asan build-ci build-ci-asan build-web build-ci-web
