# Veltrane: the two commands are `make run` and `make test`; `make bench` times the engines.
BUILD ?= build
RUN_PKGS  = build-essential cmake ninja-build pkg-config zlib1g-dev libzip-dev libpcre2-dev \
            libssl-dev qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev \
            qt6-image-formats-plugins qt6-translations-l10n libgtest-dev libgmock-dev libbenchmark-dev \
            dash libglib2.0-bin xdg-utils p7zip-full curl dpkg-dev \
            liblzma-dev libbz2-dev libzstd-dev liblz4-dev libarchive-dev
TEST_PKGS = tar libarchive-tools zip unzip trash-cli sharutils uudeview attr vsftpd \
            python3-pyftpdlib openssh-server openssh-client gvfs-daemons gvfs-backends gvfs-fuse \
            dbus util-linux coreutils grep findutils perl-base bc tzdata clang-format shared-mime-info \
            xxd bsdextrautils netpbm clang libclang-rt-14-dev desktop-file-utils adwaita-icon-theme \
            python3-fusepy fuse3 \
            xz-utils zstd bzip2 lz4 lzip ncompress xorriso cpio rpm gcab xvfb xclip xdotool
# Only the benchmarks compare against these.
BENCH_PKGS = ripgrep fd-find
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test bench deps deps-test deps-bench build clean format format-check sanitize clang fuzz install deb

# Installs only what is missing; a fresh machine may have empty package lists, so update first.
define install_missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q '^install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $$missing; \
	fi
endef

deps:
	$(call install_missing,$(RUN_PKGS))

deps-test: deps
	$(call install_missing,$(TEST_PKGS))

deps-bench: deps-test
	$(call install_missing,$(BENCH_PKGS))

# CI builds with warnings as errors; a developer's build only shows them.
# CI keeps only line tables as debug information: backtraces and sanitizer
# reports still name file and line, and the builds take a third less time.
ifeq ($(CI),true)
CMAKE_GATES = -DVT_WERROR=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_DEBUG="-g1"
endif

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_GATES)
	cmake --build $(BUILD)

# The core and the windows under AddressSanitizer and UndefinedBehaviorSanitizer: the
# hand-written parsers meet every test input there, and every window test runs once.
sanitize: deps-test
	@[ -f $(BUILD)-asan/build.ninja ] || cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DVT_SANITIZE=ON -DVT_BENCH=OFF $(CMAKE_GATES)
	cmake --build $(BUILD)-asan
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --timeout 900 -j2

# The core and its tests with clang as well, so code that only g++ accepts does not land.
clang: deps-test
	@[ -f $(BUILD)-clang/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(BUILD)-clang -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_GUI=OFF -DVT_BENCH=OFF $(CMAKE_GATES)
	cmake --build $(BUILD)-clang

# Every parser under libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer:
# FUZZ_SECONDS per harness, FUZZ_JOBS at a time; findings stay in $(BUILD)-fuzz/findings/.
# CI fuzzes each harness for FUZZ_CI_SECONDS and only replays the seeds of
# those with a known open fault (tests/fuzz/known-faults).
FUZZ_SECONDS ?= 60
FUZZ_CI_SECONDS ?= 10
FUZZ_JOBS ?= 2
FUZZ_KNOWN ?= run
fuzz: deps-test
	@[ -f $(BUILD)-fuzz/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_GUI=OFF -DVT_FUZZ=ON $(CMAKE_GATES)
	cmake --build $(BUILD)-fuzz
	FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) FUZZ_KNOWN=$(FUZZ_KNOWN) tests/fuzz/run.sh $(BUILD)-fuzz

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps-test
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

run: build
	./$(BUILD)/veltrane $(INI)

test: deps-test build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j2
# The fuzzing build compiles the whole core with clang and warnings as
# errors, so CI needs no separate clang build.
ifeq ($(CI),true)
	$(MAKE) format-check sanitize
	$(MAKE) fuzz FUZZ_SECONDS=$(FUZZ_CI_SECONDS) FUZZ_KNOWN=replay
endif

# Installs below /usr (program, default button bar, desktop entry, icons).
install: build
	$(SUDO) cmake --install $(BUILD)

# A Debian package in $(BUILD): veltrane_VERSION_ARCH.deb, for apt install ./...
deb: build
	cd $(BUILD) && cpack -G DEB

bench: deps-bench build
	bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
