# Thin wrapper: every target first makes sure the Debian packages are there.
JOBS ?= $(shell nproc)
.PHONY: deps build play test test-asan test-tsan fuzz bench clean

deps:
	@./scripts/deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build build -j $(JOBS)

play: build
	./build/qelvar

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS) -LE "fuzz|sanitize"
	$(MAKE) --no-print-directory test-asan test-tsan fuzz

# Sanitizer builds run the tests labelled "sanitize" (the ones that own memory across
# threads, sockets and files); they share the release build's generated resources.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build build-asan -j $(JOBS) --target sanitize_tests
	ASAN_OPTIONS=detect_leaks=1 QELVAR_RESOURCES=$(CURDIR)/build/resources \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) -L sanitize

test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build build-tsan -j $(JOBS) --target threaded_tests
	TSAN_OPTIONS=halt_on_error=1 QELVAR_RESOURCES=$(CURDIR)/build/resources \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L threads

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_targets
	ctest --test-dir build-fuzz --output-on-failure -j $(JOBS) -L fuzz

bench: build
	@for b in build/bench/bench_*; do [ -x "$$b" ] && "$$b"; done; true

clean:
	rm -rf build build-debug build-asan build-tsan build-fuzz
