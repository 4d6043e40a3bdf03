# The two set-up commands: `make play` builds and opens the game, `make test`
# builds and runs every test. Both install missing Debian packages first.
JOBS ?= $(shell nproc)
BUILD_TEST := build/test
BUILD_REL := build/release
CMAKE_GEN := -G Ninja

.PHONY: all deps play test bench fuzz deals check-deals release test-build clean

all: release

deps:
	@bash scripts/deps.sh

release: deps
	cmake -S . -B $(BUILD_REL) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTARNWELL_BENCH=ON
	cmake --build $(BUILD_REL) -j $(JOBS)

test-build: deps
	cmake -S . -B $(BUILD_TEST) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DTARNWELL_SANITIZE=ON -DBUILD_TESTING=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)

test: test-build
	ctest --test-dir $(BUILD_TEST) --output-on-failure -j $(JOBS) --timeout 600

play: release
	bash scripts/play.sh $(BUILD_REL)

bench: release
	bash scripts/bench.sh $(BUILD_REL)

FUZZ_SECONDS ?= 60
# The fuzzers need clang and its libFuzzer runtime, which the game itself does not.
fuzz:
	@TARNWELL_EXTRA_PACKAGES="clang libclang-rt-14-dev" bash scripts/deps.sh
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

deals: release
	bash scripts/deals.sh $(BUILD_REL)

check-deals: release
	bash scripts/check-deals.sh $(BUILD_REL)

clean:
	rm -rf build
