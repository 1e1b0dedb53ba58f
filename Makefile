# make run     install what is missing, build the program only, start Ledgo in
#              its data folder
# make package the Debian package ledgo_<version>_amd64.deb, from the same
#              program-only build
# make test    the same set-up, build everything (tests, benchmark, fuzz seed
#              runners), then the whole test suite
# make bench   the benchmark; JSON in build/bench.json

BUILD ?= build
# The program without the test tools, compiled with the flags Debian builds its
# packages with (dpkg-buildflags: hardening); its own folder, so switching
# between "make run" and "make test" rebuilds nothing.
PROGRAM_BUILD ?= build-program
JOBS ?= $(shell nproc)
DATA_DIR ?= $(HOME)/Ledgo

.PHONY: all setup build program run package test bench test-asan clean format

all: build

setup:
	@./tools/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(PROGRAM_BUILD)/CMakeCache.txt: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
$(PROGRAM_BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(PROGRAM_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDGO_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"

program: setup $(PROGRAM_BUILD)/CMakeCache.txt
	cmake --build $(PROGRAM_BUILD) -j $(JOBS) --target ledgo

run: program
	@mkdir -p "$(DATA_DIR)"
	cd "$(DATA_DIR)" && "$(CURDIR)/$(PROGRAM_BUILD)/bin/ledgo"

package: setup $(PROGRAM_BUILD)/CMakeCache.txt
	cmake --build $(PROGRAM_BUILD) -j $(JOBS)
	cd $(PROGRAM_BUILD) && cpack -G DEB
	@ls -l $(PROGRAM_BUILD)/ledgo_*.deb

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target ledgo_bench
	$(BUILD)/bench/ledgo_bench --benchmark_out=$(BUILD)/bench.json --benchmark_out_format=json

test-asan: setup
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLEDGO_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(PROGRAM_BUILD) build-asan
