# Entry points. Each installs what it needs first (scripts/install-deps).
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench install uninstall deb package-check package-test clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Starts quindle on the current display.
run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: quindle is a desktop program. Start it from a desktop session with"; \
	  echo "  $(BUILD)/bin/quindle"; \
	  echo "or on a virtual display, for example: Xvfb :5 & DISPLAY=:5 $(BUILD)/bin/quindle"; \
	  exit 1; \
	fi
	@exec $(BUILD)/bin/quindle

# Every test: unit, widget and end-to-end (the real program under Xvfb).
test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@if [ -x $(BUILD)/bench/bench_options ]; then $(BUILD)/bench/bench_options; fi
	@if [ -x $(BUILD)/bench/bench_decode ]; then $(BUILD)/bench/bench_decode; fi
	@if [ -x $(BUILD)/bench/bench_resample ]; then $(BUILD)/bench/bench_resample; fi
	@if [ -x $(BUILD)/bench/bench_collection ]; then $(BUILD)/bench/bench_collection; fi
	@if [ -x $(BUILD)/bench/bench_controlpanel ]; then $(BUILD)/bench/bench_controlpanel; fi

# Installs under PREFIX as the package does: the programs in bin/, the shipped
# parts in share/quindle-reri/, the icon, the desktop entry, the manual pages
# and the AppStream metadata (DESTDIR is honoured).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last `make install` put; files the program wrote stay.
uninstall:
	@cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P cmake/Uninstall.cmake

# The Debian package, built the Debian way (debhelper with CMake) in a copy of
# the tree: $(BUILD)/quindle-reri_VERSION_ARCH.deb.
deb: deps
	@scripts/build-deb $(BUILD)

# lintian, appstreamcli and desktop-file-validate on the package.
package-check: deb
	@scripts/check-package $(BUILD)

# The package on a fresh Debian 12 (debootstrap): installed with apt, used by
# two users at once under Xvfb, removed. Needs root and Debian's mirror; takes
# minutes.
package-test: deb
	@tests/package/run $(BUILD)

clean:
	@rm -rf $(BUILD)
