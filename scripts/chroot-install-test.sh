#!/usr/bin/env bash
# Installs a built .deb with apt into a fresh minimal Debian 12 root (debootstrap
# from this machine's configured Debian mirror), then inside that root starts the
# installed executable under Xvfb up to the page's load event, checks that a colour
# emoji renders, and validates the installed desktop entry and metainfo.
# Needs root (debootstrap, chroot). Prints the time of each step and the root's size.
# Usage: scripts/chroot-install-test.sh path/to/tunevara_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "${1:?usage: $0 path/to/tunevara_<version>_<arch>.deb}")
[[ $(id -u) -eq 0 ]] || { echo "chroot-install-test: needs root (debootstrap, chroot)" >&2; exit 2; }
command -v debootstrap >/dev/null || { echo "chroot-install-test: debootstrap is missing (scripts/bootstrap.sh installs it)" >&2; exit 2; }

# The Debian mirror this machine's apt uses (deb822 sources first, then sources.list).
mirror=$(grep -hsE '^URIs:' /etc/apt/sources.list.d/*.sources | awk '{print $2}' | grep -v -- -security | head -1)
[[ -n "$mirror" ]] || mirror=$(grep -hsE '^deb ' /etc/apt/sources.list | awk '{print $2}' | grep -v -- -security | head -1)
[[ -n "$mirror" ]] || { echo "chroot-install-test: no Debian mirror configured in /etc/apt" >&2; exit 2; }

root=$(mktemp -d -t tunevara-chroot.XXXXXX)
mounts=()
cleanup() {
  local m
  for ((i=${#mounts[@]}-1; i>=0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
step_start=$(date +%s)
total_start=$step_start
step() { local now; now=$(date +%s); echo "chroot-install-test: $1 in $((now - step_start)) s"; step_start=$now; }

debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
  || { tail -30 "$root.debootstrap.log" >&2; exit 1; }
rm -f "$root.debootstrap.log"
step "debootstrap (minbase, $mirror)"
for fs in proc sys dev dev/pts; do mount --bind "/$fs" "$root/$fs"; mounts+=("$root/$fs"); done
cp /etc/resolv.conf "$root/etc/resolv.conf"
size_before=$(du -sm --one-file-system "$root" | cut -f1)

# The package with what apt installs by default (its Depends and Recommends), as a shop's PC gets it.
cp "$deb" "$root/tmp/"
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 \
  || { tail -30 "$root/tmp/install.log" >&2; exit 1; }
installed=$(grep -c '^Setting up ' "$root/tmp/install.log" || true)
size_after=$(du -sm --one-file-system "$root" | cut -f1)
step "apt install of the package ($installed packages set up, +$((size_after - size_before)) MB)"

# What the check itself needs, beside the app: a display, a bus, WebKit's WebDriver and the validators.
chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  xvfb xauth dbus dbus-x11 webkit2gtk-driver python3 desktop-file-utils appstream fontconfig >/dev/null
step "test tools installed"

mkdir -p "$root/opt/check"
cp scripts/headless.sh host/tests/e2e/harness.py host/tests/e2e/installed_check.py "$root/opt/check/"
chroot "$root" bash /opt/check/headless.sh -- python3 /opt/check/installed_check.py
step "installed app checked"
echo "chroot-install-test: total $(( $(date +%s) - total_start )) s, root ${size_after} MB"
