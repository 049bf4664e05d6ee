# Crater: `make play` to play, `make test` to build and run every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
DATA_DIR   ?=

.PHONY: play test test-asan soak fuzz bench pictures build configure bootstrap clean

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake --preset default >/dev/null

build: configure
	@cmake --build --preset default

play: build
	$(BUILD)/app/crater $(if $(DATA_DIR),--data-dir $(DATA_DIR))

test: build
	@ctest --preset default

test-asan: bootstrap
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan
	@ctest --preset asan

# Twenty minutes of random play under the sanitizers, and the normal build's memory over a long
# weapon tour (scripts/soak says what each checks).
soak: build
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan --target crater
	@scripts/soak $(ASAN_BUILD) $(BUILD)

# The fuzz targets (clang, libFuzzer, address and undefined-behaviour sanitizers), each run for
# FUZZ_SECONDS seconds from its seeds in fuzz/corpus; not part of `make test`.
fuzz: bootstrap
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j 4
	@FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/run-fuzz $(FUZZ_BUILD)

bench: build
	@scripts/run-bench $(BUILD)

# Every picture the README shows, shot again from this build.
pictures: build
	@scripts/shoot-pictures $(BUILD) docs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
