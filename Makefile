# The front door: `make run` and `make test` do all the set-up themselves.
BUILD ?= build
JOBS ?= $(shell nproc)
configure = test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja

.PHONY: all build run test screenshot package bench fuzz soak asan clean windows test-windows

all: build

build:
	@scripts/deps run
	@$(configure)
	@cmake --build $(BUILD) --target kalovin

run: build
	@scripts/run $(BUILD)/kalovin

test:
	@scripts/deps test
	@$(configure)
	@cmake --build $(BUILD)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The README's picture of the real window, made under Xvfb.
screenshot: build
	@scripts/xvfb-shot docs/screenshot.png $(BUILD)/kalovin

package bench fuzz soak asan:
	@scripts/$@

# The Windows build, cross-compiled, and its tests under Wine (scripts/windows).
windows:
	@scripts/windows

test-windows:
	@scripts/windows test

clean:
	rm -rf $(BUILD)
