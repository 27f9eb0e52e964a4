#!/usr/bin/env bash
# Installs everything the build, the app and the tests need on Debian 12.
# Safe to run again: packages already present are skipped, npm ci only runs
# when a lock file changed since the last install (always with
# TUNEVARA_BOOTSTRAP_FRESH=1, as CI does).
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # build chain
  build-essential g++ cmake pkg-config ninja-build git ca-certificates curl
  clang-format clang-tidy
  # host libraries
  libgtk-3-dev libwebkit2gtk-4.1-dev webkit2gtk-driver
  libayatana-appindicator3-dev libnotify-dev
  libbrotli-dev brotli libsodium-dev libcurl4-openssl-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev googletest libgtest-dev libgmock-dev
  # packaging checks (make package and its test)
  desktop-file-utils appstream lintian
  # demo audio generator
  libmp3lame-dev libjpeg-dev ffmpeg
  # headless desktop session for the app and its tests
  xvfb xauth dbus dbus-x11 libglib2.0-bin at-spi2-core x11-utils imagemagick
  pulseaudio pulseaudio-utils libnotify-bin
  # a stand-in desktop notification service for the host's end-to-end tests
  python3-gi
  # CPU load for the audio benchmark's busy-machine case
  stress-ng
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav gstreamer1.0-tools
  gstreamer1.0-pulseaudio gstreamer1.0-alsa
  fonts-dejavu-core fonts-noto-color-emoji
  # browser for the front end's end-to-end tests
  chromium chromium-driver
  # update signing in tests
  minisign
  # the package installed into a fresh Debian root (scripts/chroot-install-test.sh)
  debootstrap
  # front end and stand-in service
  nodejs npm python3
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# nodejs/npm may come from elsewhere than Debian (e.g. a preinstalled Node 20): accept it.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ "$p" == nodejs || "$p" == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]+"${filtered[@]}"}")
fi

if ((${#missing[@]})); then
  echo "bootstrap: installing ${#missing[@]} Debian packages: ${missing[*]}"
  SUDO=""; [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "bootstrap: Debian packages already present"
fi

npm_install() {
  local dir="$1"
  [[ -f "$dir/package-lock.json" ]] || return 0
  local stamp="$dir/node_modules/.bootstrap-stamp"
  local sum
  sum=$(sha256sum "$dir/package-lock.json" | cut -d' ' -f1)
  if [[ -z "${TUNEVARA_BOOTSTRAP_FRESH:-}" && -f "$stamp" && "$(cat "$stamp")" == "$sum" ]]; then
    echo "bootstrap: $dir/node_modules up to date"
    return 0
  fi
  echo "bootstrap: npm ci in $dir"
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$sum" >"$stamp"
}

# Native modules (better-sqlite3) compile against the headers installed with
# Node itself: node-gyp would otherwise download them, and no machine here
# reaches the internet.
node_prefix=$(node -p 'require("path").resolve(process.execPath, "../..")')
if [[ -f "$node_prefix/include/node/node.h" ]]; then
  export npm_config_nodedir="$node_prefix"
else
  echo "bootstrap: Node's headers are missing under $node_prefix/include/node" >&2
  exit 1
fi

npm_install web
npm_install devservice
echo "bootstrap: done"
