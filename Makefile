# Front door: `make run` and `make test` do all the set-up they need.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

.PHONY: all deps build run test test-linux test-sanitize windows test-windows fuzz bench clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR)

# make run                   the bundled demo playlist
# make run PLAYLIST=path.m3u your own playlist
run: build
	scripts/run-demo.sh $(BUILD_DIR) "$(PLAYLIST)"

test: test-linux test-sanitize test-windows

test-linux: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

# The Windows build: mingw-w64 cross compiler, tests under Wine.
WINDOWS_BUILD_DIR ?= build-windows

$(WINDOWS_BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DVELTRANE_QT=OFF

windows: deps $(WINDOWS_BUILD_DIR)/build.ninja
	cmake --build $(WINDOWS_BUILD_DIR)

# The Windows rows are compared with the Linux program's.
test-windows: windows build
	VELTRANE_LINUX_BUILD=$(abspath $(BUILD_DIR)) \
	  scripts/test-windows.sh $(WINDOWS_BUILD_DIR)

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan/build.ninja: | deps
	cmake --preset sanitize

test-sanitize: deps build-asan/build.ninja
	cmake --build build-asan
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure

# Each libFuzzer target for FUZZ_SECONDS; new inputs collect in
# build-fuzz/corpus, failing ones in build-fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZERS = tag_reader report song_tag_reader id3v2 apev2 mpeg_audio riff aiff \
  dsf ape_family flac ogg mp4 asf m3u pls xspf

build-fuzz/build.ninja: | deps
	cmake --preset fuzz

fuzz: deps build-fuzz/build.ninja
	cmake --build build-fuzz --target $(FUZZERS:%=%_fuzzer)
	@mkdir -p build-fuzz/artifacts
	@for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$f; \
	  echo "== $${f}_fuzzer for $(FUZZ_SECONDS) s"; \
	  build-fuzz/$${f}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -max_len=8192 -dict=fuzz/$$f.dict -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/artifacts/$$f- \
	    build-fuzz/corpus/$$f fuzz/corpus/$$f || exit 1; \
	done

# Speed and memory against a floor program and a TagLib reader, optimised
# build, warm cache. Prints a table; nothing here is pass or fail.
build-bench/build.ninja: | deps
	cmake --preset bench

bench: deps build-bench/build.ninja
	cmake --build build-bench
	bench/run_bench.sh build-bench

clean:
	rm -rf $(BUILD_DIR) build-*
