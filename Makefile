# make run   install what is missing, build the program only, start Ledgo in
#            its data folder
# make test  the same set-up, build everything (tests, benchmark, fuzz seed
#            runners), then the whole test suite
# make bench the benchmark; JSON in build/bench.json

BUILD ?= build
JOBS ?= $(shell nproc)
DATA_DIR ?= $(HOME)/Ledgo

.PHONY: all setup build program run test bench test-asan clean format

all: build

setup:
	@./tools/setup.sh

$(BUILD)/CMakeCache.txt: | setup
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

program: setup $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target ledgo

run: program
	@mkdir -p "$(DATA_DIR)"
	cd "$(DATA_DIR)" && "$(CURDIR)/$(BUILD)/ledgo"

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
	rm -rf $(BUILD) build-asan
