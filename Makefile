# The front door: `make run` and `make test` do all the set-up themselves,
# in either order. Every build tree is a preset of CMakePresets.json
# (`cmake --preset NAME` makes the same tree by hand): run and default here,
# the others in the scripts that each target below calls.
BUILD ?= build
JOBS ?= $(shell nproc)
# JOBS is the parallel jobs of everything make starts: its builds and ctest,
# the scripts' builds, and the builds inside tests (packaging_release).
export JOBS
export CMAKE_BUILD_PARALLEL_LEVEL = $(JOBS)
# The tree remembers the set-up it was configured for (scripts/configure).
configure = scripts/configure $(BUILD)

.PHONY: all build run test test-debian test-desktop screenshot package bench fuzz soak asan clean windows test-windows test-arm64 release format format-check

all: build

build:
	@scripts/deps run
	@$(configure) run
	@cmake --build $(BUILD) -j $(JOBS) --target kalovin

run: build
	@scripts/run $(BUILD)/kalovin

test:
	@scripts/deps test
	@$(configure) test
	@cmake --build $(BUILD) -j $(JOBS)
	@rc=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || rc=$$?; scripts/skips $(BUILD); exit $$rc

test-desktop:
	@scripts/test-desktop

# The Wayland scenarios on kwin and mutter, which `make test` skips where
# they are not installed, in a minimal root of this machine's Debian
# release with the build bound in (scripts/test-compositors).
.PHONY: test-compositors
test-compositors:
	@scripts/deps test
	@$(configure) test
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/test-compositors $(BUILD)

# `make run` and `make test` in a fresh minimal root of another Debian
# release, and the source package built, linted, tested with autopkgtest
# and piuparts in fresh copies of it (scripts/test-debian):
# RELEASE=bookworm, trixie (the default) or forky; ORDER=test-run for
# `make test` first.
RELEASE ?= trixie
ORDER ?= run-test
test-debian:
	@scripts/test-debian $(RELEASE) $(ORDER)

# The README's picture of the real window, made under Xvfb.
screenshot: build
	@scripts/xvfb-shot docs/screenshot.png $(BUILD)/kalovin

# `make package`: dpkg-buildpackage's .deb (scripts/package);
# `make package ARCH=arm64`: the arm64 package, cross-built with
# dpkg-buildpackage -a arm64 in a Debian root of its own (scripts/arm64);
# `make test-arm64` builds it and tests it under qemu-user.
package bench fuzz soak asan:
	@scripts/$@

test-arm64:
	@scripts/arm64 test

# The Windows build, cross-compiled, its zip and installer (scripts/windows),
# and its tests under Wine (scripts/windows-test).
windows:
	@scripts/windows

test-windows:
	@scripts/windows-test

# Qt's corresponding source archive, unpacked outside the tree, rebuilds the
# zip's Qt DLLs byte for byte (scripts/verify-qt-source; a cold Qt build).
.PHONY: verify-qt-source
verify-qt-source:
	@scripts/verify-qt-source

# The .deb, the Windows zip and installer, the sources and SHA256SUMS in
# build/release/ (scripts/release), from a clean tree.
release:
	@scripts/release

clean:
	rm -rf $(BUILD)

# One formatting for every C++ file the repository tracks (.clang-format,
# on which clang-format 14 to 21, Debian 12's to testing's, agree);
# format-check fails, naming the files, where it is not kept, and where
# clang-format is missing or cannot read the options. It also runs
# shellcheck over every shell file the repository tracks (a #! line naming
# sh, bash or dash, a .sh name, or a "# shellcheck shell=" first line),
# following what each sources.
shell_files = git ls-files -z | xargs -0 awk 'FNR == 1 { if (FILENAME ~ /\.sh$$/ || $$0 ~ /^\#!.*[/ ](ba|da)?sh( |$$)/ || $$0 ~ /^\# shellcheck shell=/) print FILENAME; nextfile }'
format:
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

format-check:
	@clang-format --dump-config >/dev/null || { echo "format-check: clang-format is missing or cannot read .clang-format" >&2; exit 1; }
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror 2>&1 | \
	  awk -F: '/(warning|error): code should be clang-formatted/ { bad[$$1] = 1 } END { for (f in bad) print "not formatted: " f; exit length(bad) > 0 }'
	@command -v shellcheck >/dev/null || { echo "format-check: shellcheck is missing (scripts/deps test installs it)" >&2; exit 1; }
	@$(shell_files) | xargs shellcheck -x
