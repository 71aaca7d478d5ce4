# Thin wrappers around the CMake presets. Every target installs what is missing first.
JOBS ?= $(shell nproc)
CI_FLAGS := $(if $(CI),-DHEXBLOOM_WERROR=ON,)

.PHONY: deps build test test-asan play bench clean format web web-test serve
PORT ?= 8080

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

# The browser build into build-web/ (the page in build-web/web), with its own packages.
web:
	@bash tools/deps.sh web
	NODE_PATH=/usr/share/nodejs emcmake cmake --preset web $(CI_FLAGS) >/dev/null
	NODE_PATH=/usr/share/nodejs cmake --build --preset web -j $(JOBS)

# The wasm unit tests and scenarios under node, then the page in headless Chromium.
web-test: web
	@bash tools/deps.sh web-test
	ctest --preset web
	bash tests/web/run.sh

# Serves the built page on localhost (a service worker needs http://localhost, not file://).
serve:
	@test -f build-web/web/index.html || { echo "serve: run 'make web' first" >&2; exit 1; }
	node tools/serve-web.mjs build-web/web $(PORT)

format:
	clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp')

clean:
	rm -rf build build-asan build-web
