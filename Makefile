# Veltrane: the two commands are `make run` and `make test`; `make bench` times the engines.
BUILD ?= build
RUN_PKGS  = build-essential cmake ninja-build pkg-config zlib1g-dev libzip-dev libpcre2-dev \
            libssl-dev qt6-base-dev qt6-base-dev-tools libqscintilla2-qt6-dev \
            qt6-image-formats-plugins libgtest-dev libgmock-dev libbenchmark-dev \
            dash libglib2.0-bin xdg-utils p7zip-full curl
TEST_PKGS = tar libarchive-tools zip unzip trash-cli sharutils uudeview attr vsftpd \
            python3-pyftpdlib openssh-server openssh-client gvfs-daemons gvfs-backends gvfs-fuse \
            dbus util-linux coreutils grep bc tzdata
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: run test bench deps deps-test build clean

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

build: deps
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD)

run: build
	./$(BUILD)/veltrane $(INI)

test: deps-test build
	cd $(BUILD) && ctest --output-on-failure --timeout 600 -j2

bench: deps-test build
	bench/run.sh $(BUILD)

clean:
	rm -rf $(BUILD)
