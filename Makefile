# Front door: `make run` and `make test` do all the set-up they need.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

.PHONY: all deps build run test test-linux windows test-windows clean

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

test: test-linux test-windows

test-linux: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure

# The Windows build: mingw-w64 cross compiler, tests under Wine.
WINDOWS_BUILD_DIR ?= build-windows

$(WINDOWS_BUILD_DIR)/build.ninja: | deps
	cmake -S . -B $(WINDOWS_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DVELTRANE_QT=OFF

windows: deps $(WINDOWS_BUILD_DIR)/build.ninja
	cmake --build $(WINDOWS_BUILD_DIR)

test-windows: windows
	VELTRANE_LINUX_BUILD=$(abspath $(BUILD_DIR)) \
	  scripts/test-windows.sh $(WINDOWS_BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) build-*
