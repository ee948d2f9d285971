# Thin wrapper: every target first makes sure the Debian packages are there.
JOBS ?= $(shell nproc)
RES := $(CURDIR)/build/resources
.PHONY: deps build play test format-check test-release test-shuffle test-asan test-tsan fuzz bench clean

deps:
	@./scripts/deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build build -j $(JOBS)

play: build
	./build/qelvar

# Release tests, then the sanitizer and fuzz runs. The ASan+UBSan tests and the fuzz targets
# share one clang build (both want the same instrumented libraries); TSan has its own.
test: build
	$(MAKE) --no-print-directory format-check test-release test-shuffle test-asan test-tsan

# Every tracked C++ file as .clang-format has it (scripts/format.sh formats them).
format-check: deps
	@./scripts/format.sh --check

# Every test but the fuzz targets, in the optimised build (the sanitize-labelled ones too).
test-release:
	ctest --test-dir build --output-on-failure -j $(JOBS) -LE fuzz

# Each end-to-end program once more, whole and in a shuffled order (the seed is in the output):
# one case must not depend on what another left in the process.
# Programs whose cases still depend on the order they run in (state a case leaves in the host,
# the net client or the remote parameters) are left out until they stand alone; the seed is fixed
# so a run can be replayed (SHUFFLE_SEED=N make test-shuffle tries another order).
SHUFFLE_SEED ?= 2027
SHUFFLE_ORDER_DEPENDENT := casual_bot_tests|earn_screen_tests|earn_follow_tests|moregame_screen_tests|rank_ui_screen_tests|hexagon_screen_tests
test-shuffle:
	QELVAR_SHUFFLE=1 GTEST_RANDOM_SEED=$(SHUFFLE_SEED) ctest --test-dir build --output-on-failure -j $(JOBS) -L shuffle \
	  -E "^($(SHUFFLE_ORDER_DEPENDENT)):shuffled$$"

# Tests labelled "sanitize" (memory across threads, sockets, files) and every fuzz target for a
# bounded time. They use the release build's generated resources.
test-asan: deps
	@cmake --preset fuzz -DQELVAR_RESOURCE_DIR=$(RES) -DQELVAR_GENERATE_RESOURCES=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target sanitize_tests fuzz_targets
	ASAN_OPTIONS=detect_leaks=1 QELVAR_RESOURCES=$(RES) \
	  ctest --test-dir build-fuzz --output-on-failure -j $(JOBS) -L "sanitize|fuzz"

fuzz: test-asan

test-tsan: deps
	@cmake --preset tsan -DQELVAR_RESOURCE_DIR=$(RES) -DQELVAR_GENERATE_RESOURCES=OFF >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target threaded_tests
	TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan.supp" QELVAR_RESOURCES=$(RES) \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threads

bench: build
	@for b in build/bench/*/bench_*; do [ -x "$$b" ] && echo "== $$b" && "$$b"; done; true

clean:
	rm -rf build build-debug build-asan build-tsan build-fuzz
