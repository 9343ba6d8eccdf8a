# Two commands set up everything: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
# A unity build compiles the core library's small files in batches: each batch reads
# the heavy headers (Boost.Geometry, cairo, the standard library) once, which halves the
# library's build on two cores. CMAKE_FLAGS=-DCMAKE_BUILD_TYPE=Release builds file by file.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release -DCMAKE_UNITY_BUILD=ON
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: run test bench deps build install clean

run: build
	scripts/run-demo.sh $(BUILD)

test: build
	scripts/run-tests.sh $(BUILD)

bench: deps
	TESSELMAR_DEPS_LOG=$(BUILD)/install-deps.log scripts/install-deps.sh --bench
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DTESSELMAR_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	scripts/run-benchmarks.sh $(BUILD)

deps:
	TESSELMAR_DEPS_LOG=$(BUILD)/install-deps.log scripts/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The program, its manual page and the examples under PREFIX, staged below DESTDIR.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

clean:
	rm -rf $(BUILD)
