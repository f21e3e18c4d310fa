# The entry points: `make demo` (the main job), `make test` (everything CI checks) and
# `make wheel` (an installable wheel). JOBS sets how many compilers run at once (default: every
# core); BUILD the CMake build folder; PYTHON the interpreter the module is built and run for.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
PYTHON ?= python3
DIST ?= dist

.PHONY: all deps configure build build-demo build-asan test demo wheel clean fuzz

all: build

deps:
	bash scripts/install-deps

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython3_EXECUTABLE=$$(command -v $(PYTHON))

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the demo runs: the module and mkvault. The folder is configured as for `make build`,
# so a later `make test` compiles just the suites and benchmarks on top of it.
build-demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target _kiv mkvault

build-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_BENCH=OFF \
	  -DKIV_MODULE=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test: deps build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Writes a small vault into $(BUILD)/demo-vault with mkvault and runs a few queries over it.
demo: deps build-demo
	PYTHONPATH=$(BUILD)/python $(PYTHON) scripts/demo.py --build $(BUILD)

# The abi3 wheel in $(DIST), written with the standard library (no setuptools or wheel needed):
# pip install --no-index $(DIST)/*.whl
wheel: deps
	CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) $(PYTHON) scripts/build_wheel.py --out $(DIST)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DIST)

# Runs every libFuzzer target (tests/fuzz) for FUZZ_SECONDS each, built with clang in its own
# tree; FUZZ_TARGETS picks some (e.g. FUZZ_TARGETS="parse_query query").
FUZZ_BUILD ?= build-fuzz
FUZZ_CC ?= clang-16
FUZZ_CXX ?= clang++-16
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=

fuzz:
	bash scripts/install-deps --fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_FUZZ=ON -DKIV_BENCH=OFF \
	  -DKIV_MODULE=OFF -DCMAKE_C_COMPILER=$(FUZZ_CC) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets
	bash tests/fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)
