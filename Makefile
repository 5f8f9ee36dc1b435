# Veltrane: the two commands are `make run` and `make test`; `make bench` times the engines.
BUILD ?= build
RUN_PKGS  = build-essential cmake ninja-build pkg-config zlib1g-dev libzip-dev libpcre2-dev \
            libssl-dev qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev \
            qt6-image-formats-plugins qt6-translations-l10n libgtest-dev libgmock-dev libbenchmark-dev \
            dash libglib2.0-bin xdg-utils p7zip-full curl dpkg-dev
TEST_PKGS = tar libarchive-tools zip unzip trash-cli sharutils uudeview attr vsftpd \
            python3-pyftpdlib openssh-server openssh-client gvfs-daemons gvfs-backends gvfs-fuse \
            dbus util-linux coreutils grep findutils perl-base bc tzdata clang-format shared-mime-info \
            xxd bsdextrautils netpbm clang desktop-file-utils adwaita-icon-theme
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test bench deps deps-test build clean format format-check sanitize clang install deb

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

# CI builds with warnings as errors; a developer's build only shows them.
ifeq ($(CI),true)
CMAKE_GATES = -DVT_WERROR=ON
endif

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_GATES)
	cmake --build $(BUILD)

# The core alone under AddressSanitizer and UndefinedBehaviorSanitizer: the hand-written
# parsers (TAR, yEnc, BinHex, UUE, INI, mount table) meet every test input there.
sanitize: deps-test
	@[ -f $(BUILD)-asan/build.ninja ] || cmake -S . -B $(BUILD)-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	  -DVT_GUI=OFF -DVT_SANITIZE=ON $(CMAKE_GATES)
	cmake --build $(BUILD)-asan
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure --timeout 900 -j2

# The core and its tests with clang as well, so code that only g++ accepts does not land.
clang: deps-test
	@[ -f $(BUILD)-clang/build.ninja ] || CC=clang CXX=clang++ cmake -S . -B $(BUILD)-clang -G Ninja \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVT_GUI=OFF $(CMAKE_GATES)
	cmake --build $(BUILD)-clang

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps-test
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

run: build
	./$(BUILD)/veltrane $(INI)

test: deps-test build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j2
ifeq ($(CI),true)
	$(MAKE) format-check clang sanitize
endif

# Installs below /usr (program, default button bar, desktop entry, icons).
install: build
	$(SUDO) cmake --install $(BUILD)

# A Debian package in $(BUILD): veltrane_VERSION_ARCH.deb, for apt install ./...
deb: build
	cd $(BUILD) && cpack -G DEB

bench: deps-test build
	bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
