# make play: install what is missing, build, start the game.
# make test: install what is missing, build, run every test.
# make fuzz: build the libFuzzer targets with clang and run each for a few minutes.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps build play test bench fuzz format format-check clean

all: build

deps:
	@scripts/install-deps

build: deps
	@scripts/build $(BUILD)

play: build
	$(BUILD)/quobalt $(ARGS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every benchmark program, each writing its figures as JSON into build-bench/results/;
# BENCH_ARGS goes to each (say --benchmark_repetitions=5 on a busy machine).
bench: deps
	@scripts/build build-bench -DCMAKE_BUILD_TYPE=Release
	@mkdir -p build-bench/results
	@set -e; for b in build-bench/bench/*/bench_*; do \
	    [ -x "$$b" ] || continue; n=$$(basename "$$b"); echo "== $$n"; \
	    "$$b" --benchmark_out=build-bench/results/$$n.json --benchmark_out_format=json $(BENCH_ARGS); \
	done

# Each libFuzzer target for FUZZ_SECONDS (default three minutes), side by side.
FUZZ_SECONDS ?= 180
fuzz: deps
	@scripts/fuzz $(FUZZ_SECONDS)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check:
	@scripts/format-check

clean:
	rm -rf $(BUILD) build-asan build-bench build-fuzz
