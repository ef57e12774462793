#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Lirabel need,
# when any of them is missing. Safe to run again; does nothing when all are there.
# clang (for the fuzzer) and its runtime libraries are named at one version.
# libxml2 is for testing only: xmllint checks written files, and the fuzzer
# that compares the loader's verdict with libxml2's links the library.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang-14 libclang-rt-14-dev clang-format-14 pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libcairo2-dev libpango1.0-dev libicu-dev libpugixml-dev liblitehtml-dev zlib1g-dev
  fonts-dejavu-core fonts-dejavu-extra
  libxml2-utils libxml2-dev xvfb xdotool xauth x11-apps x11-utils
  desktop-file-utils appstream python3 time
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
