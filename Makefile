# The two entry points: `make demo` (the main job) and `make test` (everything CI checks).
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
PYTHON ?= python3

.PHONY: all deps build build-asan test demo clean fuzz

all: build

deps:
	bash scripts/install-deps

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPython3_EXECUTABLE=$$(command -v $(PYTHON))
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_BENCH=OFF \
	  -DKIV_MODULE=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test: deps build build-asan
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# Writes a small vault into $(BUILD)/demo-vault with mkvault and runs a few queries over it.
demo: deps build
	PYTHONPATH=$(BUILD)/python $(PYTHON) scripts/demo.py --build $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)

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
