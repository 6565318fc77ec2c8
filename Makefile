# The two set-up commands: `make demo` and `make test`. Each installs the
# Debian packages that are missing (as root), configures, builds and runs.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test demo bench clean windows windows-test

all: build

deps:
	@sh tools/install-deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: build
	$(BUILD)/bin/tessaline-demo samples out

bench: build
	$(BUILD)/bin/tessaline-bench

# The Windows DLLs, cross-built with MinGW (jsoncpp from Debian's source
# package), and their tests under Wine.
WINDOWS_BUILD ?= build-windows

$(WINDOWS_BUILD)/CMakeCache.txt:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release

windows:
	@sh tools/install-deps.sh windows
	sh tools/fetch-jsoncpp-source.sh $(WINDOWS_BUILD)/jsoncpp
	$(MAKE) --no-print-directory $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

windows-test: windows
	sh tests/windows/run.sh $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD) out
