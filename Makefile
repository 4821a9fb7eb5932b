# make run    installs what is missing, builds and starts the window
# make test   installs what is missing, builds with the sanitizers and runs every test
# make bench  builds optimised and runs the benchmarks
# make stress builds optimised and runs the stress runs (10,000 files, 1 GiB, nested drops)
# make format applies clang-format
# make fuzz   builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (60)

# Debian packages by what needs them.
BUILD_PACKAGES := g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
GUI_PACKAGES :=
WINDOWS_PACKAGES :=
FUZZ_PACKAGES :=
PACKAGES := $(BUILD_PACKAGES) $(GUI_PACKAGES) $(WINDOWS_PACKAGES) $(FUZZ_PACKAGES)
CMAKE := cmake
# Only `make fuzz` needs these; the corpus replays in `make test` build with g++.
FUZZER_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60

.PHONY: all deps build test run bench format release fuzz stress

all: build

# Installs the Debian packages that are missing (as root), or says which to install.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run as root:  apt-get install$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	$(CMAKE) --preset debug
	$(CMAKE) --build --preset debug

release: deps
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release

test: build
	ctest --preset debug

run: release
	@echo "The window comes with the Qt backend; for now convert files from the command line:"
	@build/release/cli/pcm-extract --help

bench: release
	build/release/bench/pcm_bench

stress: release
	build/release/bench/pcm-stress many build/release/cli/pcm-extract 10000
	build/release/bench/pcm-stress big build/release/cli/pcm-extract 1024
	build/release/bench/pcm-stress nested 64

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

fuzz:
	$(MAKE) deps PACKAGES="$(BUILD_PACKAGES) $(FUZZER_PACKAGES)"
	$(CMAKE) --preset fuzz
	$(CMAKE) --build --preset fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh
