# Set-up and everyday commands. `make demo` flies the example route and plays the example
# plan; `make test` runs every test. Both install what the build needs first. `make fuzz`
# runs every fuzz_* program for FUZZ_SECONDS each, with its dictionary, seeds and options
# (fuzz/options/NAME, extra libFuzzer flags) where it has them. `make lint` fails on a
# difference from the tree's layout (.clang-format) or naming scheme (.clang-tidy), reading
# the asan build (clang); `make format` rewrites the tree in the layout; `make tidy` runs
# every check of .clang-tidy and reports without failing.

PACKAGES := cmake ninja-build g++ clang libclang-rt-dev clang-format clang-tidy pkg-config \
            libtinyxml-dev libgtest-dev libgmock-dev libbenchmark-dev libgeographiclib-dev \
            libcli11-dev nlohmann-json3-dev locales
# A locale with a decimal comma, for the tests that read and write numbers under one.
COMMA_LOCALE := de_DE
# The globe page's browser test and --video: Debian's Chromium, GDAL's ogrinfo to read the KML
# tour, and ffmpeg to encode videos.
BROWSER_PACKAGES := chromium gdal-bin ffmpeg
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
FUZZ_SECONDS ?= 60
# CI builds the same folders through its own presets, which treat warnings as errors.
preset = $(if $(filter true,$(CI)),ci-$(1),$(1))

.PHONY: all deps npm-deps browser-deps windows-deps windows-test build test browser-test demo \
        asan tsan fuzz bench lint format tidy clean

all: build

deps: npm-deps
	@$(MAKE) --no-print-directory install-packages LIST="$(PACKAGES)"
	@locale -a 2>/dev/null | grep -qix '$(COMMA_LOCALE).utf-\?8' || \
	  { echo "Making the locale $(COMMA_LOCALE).UTF-8"; \
	    $(SUDO) localedef -i $(COMMA_LOCALE) -c -f UTF-8 -A /usr/share/locale/locale.alias $(COMMA_LOCALE).UTF-8; }

# CesiumJS for --html pages and puppeteer-core for their test, from the committed lockfile,
# with the npm that comes with Node.js. Run again only when the lockfile changes.
npm-deps:
	@if ! command -v npm >/dev/null; then \
	  echo "npm (from Node.js 20 or later) is missing: duvovo cannot write --html pages"; \
	  [ "$(CI)" != true ] || exit 1; \
	elif [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then \
	  npm ci --no-audit --no-fund; \
	fi

browser-deps: deps
	@$(MAKE) --no-print-directory install-packages LIST="$(BROWSER_PACKAGES)"

.PHONY: install-packages
install-packages:
	@missing=""; \
	for p in $(LIST); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q --no-install-recommends $$missing; \
	fi

# The MinGW-w64 cross compiler, Wine, and TinyXML and GoogleTest built for Windows.
windows-deps:
	cmake/windows/windows-deps.sh build/windows-deps

# Builds the Windows preset, registers the module in a fresh Wine prefix and runs the suites
# and the Windows clients there (cmake/windows/windows-test.sh says what each step checks).
windows-test: windows-deps
	cmake/windows/windows-test.sh $(call preset,windows)

build: deps
	cmake --preset $(call preset,default)
	cmake --build --preset $(call preset,default)

test: build
	ctest --preset $(call preset,default)

# The example route's and plan's globe pages in headless Chromium, served by duvovo view;
# the screenshots are kept in build/default/browser/.
browser-test: browser-deps build
	DUVOVO=$(CURDIR)/build/default/tools/duvovo SOURCE_DIR=$(CURDIR) \
	  OUTPUT_DIR=$(CURDIR)/build/default/browser node --test tests/browser/

# The demo needs only the tool (and the libraries it links), not the tests and benchmarks.
demo: deps
	cmake --preset default
	cmake --build --preset default --target duvovo
	@mkdir -p out
	build/default/tools/duvovo fly examples/tour.xml --track out/tour.csv --track out/tour.kml \
	  --track out/tour.geojson --track out/tour.tour.kml --picture out/tour.svg --html out/tour-page
	build/default/tools/duvovo play examples/plan.xml --track out/plan.csv --track out/plan.kml \
	  --track out/plan.geojson --events out/plan.events.csv --picture out/plan.svg --html out/plan-page

asan tsan: deps
	cmake --preset $(call preset,$@)
	cmake --build --preset $(call preset,$@)
	ctest --preset $(call preset,$@)

# The naming check reads the asan build's compile commands and generated sources.
lint: deps
	cmake --preset $(call preset,asan)
	cmake --build --preset $(call preset,asan)
	.ci/lint build/asan

format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

tidy: deps
	cmake --preset $(call preset,asan)
	cmake --build --preset $(call preset,asan)
	git ls-files -z '*.cpp' | grep -zEv '^(tests|bench|fuzz|examples)/' | \
	  xargs -0 -P "$$(nproc)" -n 4 clang-tidy -p build/asan --quiet || true

fuzz: deps
	cmake --preset $(call preset,fuzz)
	cmake --build --preset $(call preset,fuzz)
	@for target in build/fuzz/fuzz/fuzz_*; do \
	  [ -x "$$target" ] || continue; \
	  name=$$(basename $$target); corpus=build/fuzz/corpus/$$name; mkdir -p $$corpus; \
	  dict=""; [ -f fuzz/dicts/$$name.dict ] && dict="-dict=fuzz/dicts/$$name.dict"; \
	  options=""; [ -f fuzz/options/$$name ] && options=$$(cat fuzz/options/$$name); \
	  seeds=""; [ -d fuzz/seeds/$$name ] && seeds=fuzz/seeds/$$name; \
	  [ "$$name" = fuzz_route_file ] && seeds="$$seeds examples"; \
	  echo "Fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$target -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 $$dict $$options \
	    $$corpus $$seeds || exit 1; \
	done

bench: build
	@for b in build/default/bench/bench_*; do [ -x "$$b" ] && $$b; done

clean:
	rm -rf build out
