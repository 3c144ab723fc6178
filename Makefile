# make play: install what is missing, build, start the game.
# make test: install what is missing, build, run every test.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build play test bench format format-check clean

all: build

deps:
	@scripts/install-deps

build: deps
	@scripts/build $(BUILD)

play: build
	$(BUILD)/quobalt $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

bench: deps
	@scripts/build build-bench -DCMAKE_BUILD_TYPE=Release
	@for b in build-bench/bench/bench_*; do $$b; done

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@scripts/format-check

clean:
	rm -rf $(BUILD) build-asan build-bench
