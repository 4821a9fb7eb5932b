# make run    installs what is missing, builds and starts the window
# make test   installs what is missing, builds with the sanitizers and runs every test
# make bench  builds optimised and runs the benchmarks (figures against their goals)
# make stress builds optimised and runs the stress runs (10,000 files, 1 GiB, nested drops)
# make screenshots  remakes docs/main-window.png, docs/about-window.png and the pictures of the
#                   failure list (docs/failed-*.png, others in build/window-states/) under Xvfb
# make windows builds pcm-extractor.exe for Windows (i686 and x86_64) with mingw-w64
# make package writes the .deb and the two Windows zips to build/packages/ and checks them
# make format applies clang-format
# make fuzz   builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (60)

# Debian packages by what needs them; libsndfile and libsoxr are the packer's.
BUILD_PACKAGES := g++ cmake ninja-build pkg-config libgtest-dev zlib1g-dev libsndfile1-dev \
  libsoxr-dev
# Openbox, xdotool and xprop (x11-utils) for the tests on a real X display with a window manager.
GUI_PACKAGES := qt6-base-dev qt6-qpa-plugins libgl-dev fonts-ipafont-gothic xvfb xauth openbox \
  xdotool x11-utils adwaita-qt6
# mingw-w64 builds the Windows executables, and the audio libraries from Debian's source
# packages, which apt-get source fetches (checked against debian-archive-keyring) and dpkg-dev's
# dpkg-source unpacks; wine64 on Xvfb runs the x86_64 test programs
# (the X libraries are those wine loads at run time; the IPA fonts stand in for the forms' faces).
# The i686 ones run under Debian's 32-bit wine with its X libraries (make deps adds the i386
# architecture for them), in a qemu-i386 that the build fetches into its own tree.
MINGW_PACKAGES := g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 \
  binutils-mingw-w64-x86-64 dpkg-dev debian-archive-keyring
WINE_X_LIBRARIES := libxrender1 libxrandr2 libxi6 libxcursor1 libxinerama1 libxcomposite1 libxfixes3
WINE32_PACKAGES := wine32:i386 $(addsuffix :i386,$(WINE_X_LIBRARIES))
WINDOWS_PACKAGES := $(MINGW_PACKAGES) wine64 fonts-wine xvfb xauth imagemagick fonts-ipafont-gothic \
  $(WINE_X_LIBRARIES)
# What the debug build and its tests need: everything above.
PACKAGES := $(BUILD_PACKAGES) $(GUI_PACKAGES) $(WINDOWS_PACKAGES) $(WINE32_PACKAGES)
# Only for make screenshots: a window manager for the frames, and the tools that drive and shoot.
SCREENSHOT_PACKAGES := openbox xdotool x11-utils imagemagick
CMAKE := cmake
# Only `make bench` needs this: it counts the instructions each program executes.
BENCH_PACKAGES := valgrind
# Only `make fuzz` needs these; the corpus replays in `make test` build with g++.
FUZZER_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 60
# Only make package: dpkg-shlibdeps for the dependencies, and the tools that check the result.
PACKAGE_PACKAGES := dpkg-dev file lintian desktop-file-utils appstream man-db zip unzip \
  librsvg2-bin imagemagick
VERSION = $(shell sed -n 's/^project.* VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)

.PHONY: all deps build test run bench format release screenshots windows fuzz stress \
  package package-check

all: build

# Installs the Debian packages that are missing (as root), or says which to install.
deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  arch=""; \
	  case "$$missing" in *:i386*) \
	    dpkg --print-foreign-architectures | grep -qx i386 || arch="dpkg --add-architecture i386 && ";; \
	  esac; \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    if [ -n "$$arch" ]; then dpkg --add-architecture i386 || exit 1; fi; \
	    apt-get -o DPkg::Lock::Timeout=900 update -qq && DEBIAN_FRONTEND=noninteractive \
	      apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing packages. Run as root:  $${arch}apt-get update && apt-get install$$missing"; exit 1; \
	  fi; \
	fi

build: deps
	$(CMAKE) --preset debug
	$(CMAKE) --build --preset debug

# The release build makes no tests, so the window needs neither mingw-w64 nor wine.
release:
	@$(MAKE) --no-print-directory deps PACKAGES="$(BUILD_PACKAGES) $(GUI_PACKAGES)"
	$(CMAKE) --preset release
	$(CMAKE) --build --preset release

test: build
	ctest --preset debug

run: release
	@if [ -z "$$DISPLAY$$WAYLAND_DISPLAY$$QT_QPA_PLATFORM" ]; then \
	  echo "No display to open the window on (DISPLAY and WAYLAND_DISPLAY are not set)."; \
	  echo "Run make run in a desktop session; build/release/cli/pcm-extract converts without one."; \
	  exit 1; \
	fi
	build/release/app/pcm-extractor

# Each benchmark prints its figures against their goals; it fails only when an output is wrong.
bench: release
	@$(MAKE) --no-print-directory deps PACKAGES="$(BENCH_PACKAGES)"
	build/release/bench/pcm_bench build/release/cli/pcm-extract build/release/bench/pcm-baseline
	build/release/bench/pack_bench
	build/release/bench/pcm_qt_bench build/release/cli/pcm-extract
	build/release/bench/pcm_pack_bench build/release/cli/pcm-pack build/release/cli/pcm-extract

screenshots: build
	@$(MAKE) --no-print-directory deps PACKAGES="$(SCREENSHOT_PACKAGES)"
	docs/screenshots.sh build/debug
	docs/window-states.sh build/debug build/window-states
	cp build/window-states/failed-files.png build/window-states/failed-status.png docs/

# The executables end up in build/windows-i686/app/windows/ and build/windows-x86_64/app/windows/.
windows:
	@$(MAKE) --no-print-directory deps PACKAGES="$(BUILD_PACKAGES) $(WINDOWS_PACKAGES)"
	$(CMAKE) --preset windows-i686
	$(CMAKE) --build --preset windows-i686
	$(CMAKE) --preset windows-x86_64
	$(CMAKE) --build --preset windows-x86_64

# The .deb from the hardened release build, a zip per Windows build; then package-check.
package:
	@$(MAKE) --no-print-directory deps \
	  PACKAGES="$(BUILD_PACKAGES) $(GUI_PACKAGES) $(MINGW_PACKAGES) $(PACKAGE_PACKAGES)"
	rm -rf build/packages
	$(CMAKE) --preset package
	$(CMAKE) --build --preset package
	cpack --preset package
	$(CMAKE) --preset windows-i686
	$(CMAKE) --build --preset windows-i686
	cpack --preset windows-i686
	$(CMAKE) --preset windows-x86_64
	$(CMAKE) --build --preset windows-x86_64
	cpack --preset windows-x86_64
	@$(MAKE) --no-print-directory package-check

package-check:
	@$(MAKE) --no-print-directory deps PACKAGES="$(PACKAGE_PACKAGES)"
	sh packaging/check-package.sh build/packages $(VERSION) README.md

stress: release
	build/release/bench/pcm-stress many build/release/cli/pcm-extract 10000
	build/release/bench/pcm-stress big build/release/cli/pcm-extract 1024
	build/release/bench/pcm-stress nested 64

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

fuzz:
	@$(MAKE) --no-print-directory deps PACKAGES="$(BUILD_PACKAGES) $(FUZZER_PACKAGES)"
	$(CMAKE) --preset fuzz
	$(CMAKE) --build --preset fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh
