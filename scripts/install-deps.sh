#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, playing and testing need and
# that are not there yet. Runs apt-get as root, or through sudo.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  nlohmann-json3-dev
)
if [ "${1:-}" = "--tests" ]; then
  # lame re-makes the music to prove the committed tracks; makeself builds
  # the self-unpacking package the tests unpack and run; desktop-file-utils
  # checks the installed desktop entry; clang and its runtime (which holds
  # libFuzzer) build the fuzz targets; dpkg-dev (dpkg-shlibdeps) computes
  # the Debian package's dependencies, lintian checks that package and
  # appstream validates its store metadata. licensecheck finds the licence
  # each source file names; devscripts' hardening-check reads the packaged
  # program's hardening.
  packages+=(libgtest-dev lame makeself desktop-file-utils clang libclang-rt-14-dev dpkg-dev lintian appstream)
  packages+=(licensecheck devscripts)
  # python3 holds the changelog's three copies to one another.
  packages+=(python3)
  # The browser build (scripts/build-web.sh) and its tests: emscripten, zip
  # for the site's archive, chromium to play the page, ImageMagick to compare
  # pictures; dpkg-dev above unpacks the SDL source packages. Node and npm
  # only where none is there: a Node of another origin may already be.
  packages+=(emscripten zip chromium imagemagick)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

if [ "${1:-}" = "--bench" ]; then
  # The benchmarks under bench/: callgrind counts instructions; Xvfb, xdotool
  # and a C compiler run and time the real game in an X display.
  packages+=(valgrind python3 xvfb xdotool gcc libc6-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
