# Tunevara Desktop — entry points. See README.md.
SHELL := /bin/bash
.DEFAULT_GOAL := build

HOST_BUILD ?= build/host
HOST_BIN   := $(HOST_BUILD)/tunevara
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= 2

# Two kinds of host build (README, "Builds"):
# - development and test (build/host: make build, run, test): the CSP also allows the
#   local stand-in service; updates are off unless UPDATE_PUBKEY is given; the tests'
#   own executable (tunevara_e2e) trusts the committed test key.
# - shippable (build/package: make package): the vendor's origins only, and the
#   vendor's update key, required.
LOCAL_SERVICE ?= http://127.0.0.1:8787
UPDATE_PUBKEY ?=
PACKAGE_BUILD ?= build/package
DEV_FLAGS := -DAPP_LOCAL_SERVICE_ORIGIN=$(LOCAL_SERVICE) -DAPP_UPDATER_PUBKEY=$(UPDATE_PUBKEY)
PACKAGE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUNEVARA_BUILD_TESTS=OFF \
                 -DAPP_LOCAL_SERVICE_ORIGIN= -DAPP_UPDATER_PUBKEY=$(UPDATE_PUBKEY)

WEB_SOURCES := $(shell find web -path web/node_modules -prune -o -path web/dist -prune -o -path web/e2e -prune \
                 -o -path web/test-results -prune -o -path web/playwright-report -prune -o -type f \( -name '*.ts' -o -name '*.tsx' -o -name '*.css' -o -name '*.html' -o -name '*.json' \) -print 2>/dev/null) \
               $(shell find web/public -type f 2>/dev/null) web/.env

.PHONY: bootstrap build web host run test bench lint clean devservice audio package package-key

# Installs missing Debian packages and npm dependencies (quick when everything is there).
bootstrap:
	@bash scripts/bootstrap.sh

web/dist/index.html: $(WEB_SOURCES) web/package-lock.json
	cd web && npm run build --silent
	@touch $@

web: web/dist/index.html

# Configured again when the Makefile's settings change (quick when nothing does).
$(HOST_BUILD)/CMakeCache.txt: Makefile
	cmake -S host -B $(HOST_BUILD) -G Ninja $(CMAKE_FLAGS) $(DEV_FLAGS)

host: web $(HOST_BUILD)/CMakeCache.txt
	cmake --build $(HOST_BUILD) -j $(JOBS)

build: bootstrap host
	@echo "host executable: $(HOST_BIN)"

# Launches the app. Without a display, starts a private Xvfb + PulseAudio null sink first.
run: build
	@if [[ -n "$${DISPLAY:-}" ]]; then exec $(HOST_BIN); \
	else echo "make run: no \$$DISPLAY — starting a private Xvfb display and a PulseAudio null sink for the app"; \
	  exec scripts/headless.sh --audio -- $(HOST_BIN); fi

test: build
	@bash scripts/test-all.sh

package-key:
	@if [[ -z "$(UPDATE_PUBKEY)" ]]; then \
	  echo "make package: a package needs the vendor's update key:" >&2; \
	  echo "  make package UPDATE_PUBKEY=<base64 text of the minisign public key> (see README, \"Builds\")" >&2; \
	  exit 2; fi

# The shippable build: build/package/tunevara_<version>_<arch>.deb and
# tunevara-<version>-linux-<arch>.tar.gz, checked with lintian (see README).
package: package-key bootstrap web
	cmake -S host -B $(PACKAGE_BUILD) -G Ninja $(PACKAGE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack
	lintian --fail-on error,warning $(PACKAGE_BUILD)/tunevara_*.deb
	@ls -l $(PACKAGE_BUILD)/tunevara_*.deb $(PACKAGE_BUILD)/tunevara-*.tar.gz

bench: build
	@bash scripts/bench-all.sh

lint: bootstrap
	cd web && npm run --silent lint && npm run --silent typecheck
	find host/src host/tests -name '*.cpp' -o -name '*.hpp' -o -name '*.h' | xargs clang-format --dry-run --Werror

# The local stand-in for the vendor's service on 127.0.0.1:8787.
devservice: bootstrap
	cd devservice && npm start

# Regenerates the demo catalog's audio (committed under web/public/audio).
audio: bootstrap
	bash tools/trackgen/regenerate.sh

clean:
	rm -rf build web/dist web/test-results web/playwright-report
