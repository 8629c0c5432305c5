# A thin front over the CMake presets and the scripts. Every target does its own set-up.

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 20
LAB := tests/lab/run
FLAVOURS := release checked native fuzz
CTEST := ctest --parallel $(JOBS) $(if $(ONLY),--label-regex '^$(ONLY)$$')

.NOTPARALLEL:
.PHONY: all setup demo demo-dialog test bench fuzz format check-format tidy clean $(FLAVOURS:%=configure-%) $(FLAVOURS:%=build-%)

all: build-release

setup:
	@scripts/setup

$(FLAVOURS:%=configure-%): configure-%: setup
	@test -e build/$*/build.ninja || cmake --preset $* >/dev/null
	@ln -sf build/checked/compile_commands.json .

$(FLAVOURS:%=build-%): build-%: configure-%
	@echo "==> Building ($*)"
	@cmake --build --preset $* --parallel $(JOBS)

demo: build-release
	@echo "==> Running the example host among simulated printers"
	@$(LAB) --printers tests/lab/demo.ini --timeout 120 -- build/release/bin/host.exe

demo-dialog: build-release
	@test -n "$$DISPLAY" || { echo "The dialog needs an X server, but DISPLAY is not set." >&2; exit 1; }
	@echo "==> Opening the search dialog among simulated printers"
	@$(LAB) --printers tests/lab/demo.ini --own-display -- build/release/bin/host.exe choose

test: build-release build-checked build-native
	@printf 'subdirs(native checked)\n' >build/CTestTestfile.cmake
	@$(CTEST) --test-dir build --output-on-failure --no-tests=error

bench: build-release
	@cmake --build --preset release --parallel $(JOBS) --target benchmarks
	@scripts/bench $(ONLY)

fuzz: build-fuzz
	@scripts/fuzz $(FUZZ_SECONDS) $(ONLY)

format:
	@scripts/format

check-format:
	@scripts/format --check
	@scripts/check-layers

tidy: build-release configure-checked
	@scripts/tidy

clean:
	rm -rf build compile_commands.json
