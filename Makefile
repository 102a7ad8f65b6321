# make run: build everything and start the game.  make test: build everything and run every test.
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test deps build build-test fuzz bench clean

deps:
	@./tools/install-deps.sh

build: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELM_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build build -j $(JOBS)

run: build
	./build/src/game/app/velmgame $(ARGS)

build-test: deps
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DVELM_SANITIZE=ON -DVELM_FUZZ=ON -DVELM_BENCH=ON $(CMAKE_FLAGS)
	cmake --build build-test -j $(JOBS)

# LeakSanitizer's scan of dynamic thread-local storage misreads glibc's blocks for some memory
# layouts (a known sanitizer runtime fault: the tracer crashes after a passing test, depending
# on as little as the length of the binary's path); leak checking itself stays on.
test: build-test
	cd build-test && ASAN_OPTIONS=$${ASAN_OPTIONS:+$$ASAN_OPTIONS:}intercept_tls_get_addr=0 \
	  ctest --output-on-failure -j $(JOBS)

# Runs every benchmark, and fails when any of them failed (a crash or a reported error).
bench: build
	@failed=""; for b in build/bench/bench_*; do [ -x "$$b" ] || continue; \
	  "$$b" $(BENCH_ARGS) || failed="$$failed $${b##*/}"; done; \
	  if [ -n "$$failed" ]; then echo "Failed benchmarks:$$failed"; exit 1; fi

clean:
	rm -rf build build-test
