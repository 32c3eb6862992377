BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

FUZZ_SECONDS ?= 60
SANITIZED_BUILD ?= build-sanitized
FUZZ_BUILD ?= build-fuzz

.PHONY: run test build deps configure clean package check-sanitized fuzz

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

configure: $(BUILD)/build.ninja

build: deps configure
	@cmake --build $(BUILD)

run: build
	cd $(BUILD) && ./zorv-mtr

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} \
		ctest --output-on-failure -j2 --timeout 300

package: build
	cd $(BUILD) && cpack -G DEB

# The whole test suite built with AddressSanitizer and UndefinedBehaviorSanitizer (only the test
# programs are built); the first report stops the test that made it. The install check is left to
# `make test`: this build makes no installable tree.
check-sanitized: deps
	@cmake -S . -B $(SANITIZED_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZED_BUILD) --target test_programs
	cd $(SANITIZED_BUILD) && QT_QPA_PLATFORM=$${QT_QPA_PLATFORM:-offscreen} SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} \
		ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
		ctest --output-on-failure -j2 --timeout 600 -E '^install_tree$$'

# Every libFuzzer harness of tests/fuzz for FUZZ_SECONDS each (clang, ASan, UBSan).
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORV_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzzers
	tests/fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZED_BUILD) $(FUZZ_BUILD)
