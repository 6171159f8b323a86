#!/usr/bin/env bash
# Installs what Kestrel needs to build, run and test on Debian.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config libgtest-dev
          qt6-base-dev z80asm cpp sed clang libclang-rt-14-dev
          binutils-z80  # the eZ80 table's test assembles every row with it
          xvfb x11-utils
          file lintian man-db)  # the Debian package and its check (tools/package_check.sh)
# --list prints the packages, for scripts that install them themselves.
if [ "${1:-}" = "--list" ]; then
  echo "${packages[@]}"
  exit 0
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
