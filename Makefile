# All set-up lives here: each target installs what is missing, then configures and builds.
BUILD ?= build
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Lets ccache, where installed, share objects between checkouts of the project.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: setup configure build run test bench clean install-desktop uninstall-desktop deb

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build $(BUILD)

# Remade on every call, so that dist/ holds the program just built; only the program: the tests
# and their helpers are left to `make test`.
dist/listaro: configure
	cmake --build $(BUILD) --target listaro
	mkdir -p dist
	install -m 755 $(BUILD)/listaro dist/listaro

run: dist/listaro
	scripts/run-dist.sh

# The current user's application menu: an entry and an icon that start dist/listaro.
install-desktop: dist/listaro
	scripts/desktop-entry.sh install "$(CURDIR)/dist/listaro"

uninstall-desktop:
	scripts/desktop-entry.sh uninstall

# The Debian package of the program just built: $(BUILD)/listaro_<version>_<arch>.deb.
deb: configure
	cmake --build $(BUILD) --target listaro
	scripts/make-deb.sh $(BUILD) $(BUILD)

# In a network with the loopback interface alone, where the machine allows one: no test reaches
# another machine, and a wrong address fails at once.
test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen $(CURDIR)/scripts/loopback-net.sh \
		ctest --output-on-failure -j2 --timeout 900

# The records the large benchmarks run at: `make bench ROWS=10000000`. Data made for a size is kept
# beside the benchmark programs and reused by later runs of that size.
ROWS ?= 1000000

bench: configure
	cmake --build $(BUILD) --target benchmarks
	LISTARO_BENCH_ROWS=$(ROWS) scripts/bench.sh $(BUILD)

# Removes build output only; dist/ holds the user's lists and is never touched.
clean:
	rm -rf $(BUILD)
