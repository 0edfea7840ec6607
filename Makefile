# Entry points. Each installs what it needs first (scripts/install-deps).
BUILD ?= build
CMAKE_ARGS ?=
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test bench install clean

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

# Installs the programs, their folder, the icon and the desktop entry under PREFIX
# (DESTDIR is honoured for packaging).
PREFIX ?= /usr/local
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

clean:
	@rm -rf $(BUILD)
