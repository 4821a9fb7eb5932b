# make run    installs what is missing, builds and starts the window
# make test   installs what is missing, builds with the sanitizers and runs every test
# make bench  builds optimised and runs the benchmarks
# make format applies clang-format

# Debian packages by what needs them.
BUILD_PACKAGES := g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev
GUI_PACKAGES :=
WINDOWS_PACKAGES :=
FUZZ_PACKAGES :=
PACKAGES := $(BUILD_PACKAGES) $(GUI_PACKAGES) $(WINDOWS_PACKAGES) $(FUZZ_PACKAGES)
CMAKE := cmake

.PHONY: all deps build test run bench format release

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

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
