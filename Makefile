# Drives the CMake presets. `make test` builds and tests everything;
# `make run` builds the saver and runs it full screen under Wine.
JOBS ?= $(shell nproc)

.PHONY: all bootstrap bootstrap-run bootstrap-run-linux saver native native-asan fuzz windows web web-serve test test-native test-asan test-fuzz test-windows test-web run run-linux package release clean

all: native windows

# What each target needs installed: `make run` the Windows cross tools and
# Wine, `make run-linux` the native libraries, everything else all of it.
bootstrap:
	@tools/bootstrap.sh test

bootstrap-run:
	@tools/bootstrap.sh run

bootstrap-run-linux:
	@tools/bootstrap.sh run-linux

native: bootstrap
	cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS)

native-asan: bootstrap
	cmake --preset native-asan >/dev/null
	cmake --build --preset native-asan -j $(JOBS)

fuzz: bootstrap
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)

# The Windows end-to-end tests compare the screen with frames of the native vorlith-render, so the
# native build comes first.
windows: native
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS)

# The web page into build/web: the module for pages without shared memory
# first, then the one with workers, which also copies the page's files.
web: bootstrap
	cmake --preset web-single >/dev/null
	cmake --build --preset web-single -j $(JOBS)
	cmake --preset web >/dev/null
	cmake --build --preset web -j $(JOBS)
	@echo "web: build/web/index.html (make web-serve serves it on 127.0.0.1)"

# Serves build/web with the COOP/COEP headers (the page then draws on every core) and prints the address.
web-serve: web
	@/usr/bin/python3 web/serve.py build/web --port $${PORT:-8000}

test-native: native
	ctest --preset native -j $(JOBS)

test-asan: native-asan
	ctest --preset native-asan -j $(JOBS)

# Each fuzz target runs about 20 s over a copy of its seeds.
test-fuzz: fuzz
	ctest --preset fuzz -j $(JOBS)

test-windows: windows
	ctest --preset windows -j $(JOBS)

# The page in headless Chromium against the native vorlith-render.
test-web: native web
	ctest --preset web -j $(JOBS)

test: test-native test-asan test-fuzz test-windows test-web

# The shipped saver alone: the Windows build's vorlith.scr (and the native
# tool that renders its pictures), none of the tests.
saver: bootstrap-run
	cmake --preset windows >/dev/null
	cmake --build --preset windows -j $(JOBS) --target vorlith_scr_build

run: saver
	@tools/run-saver.sh

# The X11 saver in its own window, or on a private virtual screen with a screenshot.
run-linux: bootstrap-run-linux
	cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS) --target vorlith
	@tools/run-linux.sh

# The Debian package of the native build: the XScreenSaver hack, its settings page, vorlith-render.
package: native
	rm -f build/package/*.deb
	cpack --config build/native/CPackConfig.cmake -B build/package
	@echo "package: $$(ls build/package/*.deb)"

# dist/: the installer, both savers, the Debian package, the source archive of
# HEAD, the licence and their SHA256SUMS, all built from a tree without changes.
release: bootstrap
	@JOBS=$(JOBS) tools/make-release.sh

clean:
	rm -rf build
