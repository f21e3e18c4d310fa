# The entry points: `make demo` (the main job), `make test` (everything CI checks) and
# `make wheel` (an installable wheel). JOBS sets how many compilers run at once (default: every
# core); BUILD the CMake build folder; PYTHON the interpreter the module is built and run for.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
PYTHON ?= python3
DIST ?= dist

.PHONY: all deps configure build build-demo build-asan check-format test demo wheel clean fuzz \
  coverage

all: build

deps:
	bash scripts/install-deps

# Warnings are errors here and in build-asan (KIV_WERROR), not in `pip install .` or `make wheel`.
configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIV_WERROR=ON \
	  -DPython3_EXECUTABLE=$$(command -v $(PYTHON))

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the demo runs: the module and mkvault. The folder is configured as for `make build`,
# so a later `make test` compiles just the suites and benchmarks on top of it.
build-demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target _kiv mkvault

build-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKIV_SANITIZE=ON -DKIV_WERROR=ON -DKIV_BENCH=OFF \
	  -DKIV_MODULE=OFF -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_C_FLAGS_DEBUG="-O1 -g"
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# The layout of every tracked C and C++ file against clang-format 14; needs no build.
check-format: deps
	JOBS=$(JOBS) bash scripts/check-format

test: deps check-format build build-asan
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
	rm -rf $(BUILD) $(ASAN_BUILD) $(COVERAGE_BUILD) $(DIST)

# Line coverage of our sources (not tests/, not the system's headers) by the C++ suites and the
# Python tests together: gcc --coverage at -O0 in its own folder, the module included, so that
# the Python tests reach src/module. Prints the total; the report is $(COVERAGE_BUILD)/coverage.
# The install tests (pip_install, type_stubs) build the module afresh without instrumentation,
# so they add nothing here and are left out. gcovr is given the build folder to search rather
# than --object-directory: then it runs gcov in each object's own CMake folder, which is what
# source paths made relative (ccache's base_dir) need.
COVERAGE_BUILD ?= build-coverage
COVERAGE_SOURCES = platform druvo ordinel vault src tools

coverage:
	bash scripts/install-deps --coverage
	cmake -S . -B $(COVERAGE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DKIV_BENCH=OFF \
	  -DPython3_EXECUTABLE=$$(command -v $(PYTHON)) \
	  -DCMAKE_C_FLAGS_DEBUG="-O0 -g --coverage" -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g --coverage" \
	  -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage \
	  -DCMAKE_MODULE_LINKER_FLAGS=--coverage
	cmake --build $(COVERAGE_BUILD) -j $(JOBS)
	find $(COVERAGE_BUILD) -name '*.gcda' -delete
	ctest --test-dir $(COVERAGE_BUILD) --output-on-failure -j $(JOBS) -E 'pip_install|type_stubs'
	mkdir -p $(COVERAGE_BUILD)/coverage
	gcovr --root . -j $(JOBS) $(foreach dir,$(COVERAGE_SOURCES),--filter '$(CURDIR)/$(dir)/') \
	  --txt $(COVERAGE_BUILD)/coverage/coverage.txt \
	  --html-details $(COVERAGE_BUILD)/coverage/index.html --print-summary $(COVERAGE_BUILD)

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
