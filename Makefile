# Front door: `make run` and `make test` do all the set-up they need.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=
# Compiler warnings are errors in the program's build and in every build
# `make test` makes, as in CI; a newer compiler than Debian's may warn of
# more: `make WERROR=OFF` then. The fuzzing and benchmark builds keep them
# warnings.
WERROR ?= ON
WERROR_FLAG = -DVELTRANE_WERROR=$(WERROR)

.PHONY: all deps build run test test-linux test-sanitize windows test-windows fuzz bench clean \
  format format-check lint clang test-clang test-tsan

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  $(WERROR_FLAG) $(CMAKE_FLAGS)

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR)

# make run                   the bundled demo playlist
# make run PLAYLIST=path.m3u your own playlist
run: build
	scripts/run-demo.sh $(BUILD_DIR) "$(PLAYLIST)"

# The quick checks first; lint parses the sources as the clang build does.
test: format-check test-linux test-clang lint test-tsan test-sanitize \
  test-windows

test-linux: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

# The Windows build: mingw-w64 cross compiler, tests under Wine.
WINDOWS_BUILD_DIR ?= build-windows

$(WINDOWS_BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DVELTRANE_QT=OFF \
	  $(WERROR_FLAG)

windows: deps $(WINDOWS_BUILD_DIR)/build.ninja
	cmake --build $(WINDOWS_BUILD_DIR)

# The Windows rows are compared with the Linux program's.
test-windows: windows build
	VELTRANE_LINUX_BUILD=$(abspath $(BUILD_DIR)) \
	  scripts/test-windows.sh $(WINDOWS_BUILD_DIR)

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
build-asan/build.ninja: | deps
	cmake --preset sanitize $(WERROR_FLAG)

test-sanitize: deps build-asan/build.ninja
	cmake --build build-asan
	UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure

# Everything, the benchmarks too, built again by clang: its warnings, and
# its thread-safety analysis of the locking platform/mutex.h declares. Its
# unit tests run; the end-to-end tests run on the gcc build.
build-clang/build.ninja: | deps
	cmake --preset clang $(WERROR_FLAG)

clang: deps build-clang/build.ninja
	cmake --build build-clang

test-clang: clang
	ctest --test-dir build-clang --output-on-failure -R '_tests$$'

# The tests that run threads and a forked process under ThreadSanitizer.
build-tsan/build.ninja: | deps
	cmake --preset tsan $(WERROR_FLAG)

test-tsan: deps build-tsan/build.ninja
	cmake --build build-tsan --target veltrane_posix_tests
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  build-tsan/platform/posix/veltrane_posix_tests

# Each libFuzzer target for FUZZ_SECONDS, from the seeds the build writes
# into build-fuzz/fuzz/corpus; new inputs collect in build-fuzz/corpus,
# failing ones in build-fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZERS = tag_reader report song_tag_reader id3v2 apev2 mpeg_audio riff aiff \
  dsf ape_family flac ogg mp4 asf m3u pls xspf

build-fuzz/build.ninja: | deps
	cmake --preset fuzz

fuzz: deps build-fuzz/build.ninja
	cmake --build build-fuzz --target veltrane_fuzz_seeds $(FUZZERS:%=%_fuzzer)
	@mkdir -p build-fuzz/artifacts
	@for f in $(FUZZERS); do \
	  mkdir -p build-fuzz/corpus/$$f; \
	  echo "== $${f}_fuzzer for $(FUZZ_SECONDS) s"; \
	  build-fuzz/$${f}_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	    -max_len=8192 -dict=fuzz/$$f.dict -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/artifacts/$$f- \
	    build-fuzz/corpus/$$f build-fuzz/fuzz/corpus/$$f || exit 1; \
	done

# Speed and memory against a floor program and a TagLib reader, optimised
# build, warm cache. Prints a table; nothing here is pass or fail.
build-bench/build.ninja: | deps
	cmake --preset bench

bench: deps build-bench/build.ninja
	cmake --build build-bench
	bench/run_bench.sh build-bench

# The repository's C++ files in the house style (.clang-format).
CLANG_FORMAT ?= clang-format-14
CXX_FILES = $(shell git ls-files '*.cc' '*.h')

format:
	$(CLANG_FORMAT) -i $(CXX_FILES)

# Fails and names the lines where a file differs from the house style.
format-check:
	$(CLANG_FORMAT) --dry-run -Werror $(CXX_FILES)

# clang-tidy (.clang-tidy) over every C++ source file: the Linux ones as
# the clang build compiles them, the Windows layer as the Windows build
# does, parsed by clang for mingw-w64 (scripts/lint.sh). Only the builds'
# configurations are needed, not the builds.
LINT_JOBS ?= 2

lint: deps build-clang/build.ninja $(WINDOWS_BUILD_DIR)/build.ninja
	scripts/lint.sh build-clang $(WINDOWS_BUILD_DIR) $(LINT_JOBS)

clean:
	rm -rf $(BUILD_DIR) build-*
