# The two entry points: `make demo` (the main job) and `make test` (everything CI checks).
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
PYTHON ?= python3

.PHONY: all deps build build-asan test demo clean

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
