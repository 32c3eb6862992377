BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: run test build deps configure clean package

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

clean:
	rm -rf $(BUILD)
