# Two commands set up everything: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=Release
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
