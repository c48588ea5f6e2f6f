#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that Velmora needs to build, run and be
# tested, when any of them is missing. Safe to run again: it does nothing when
# everything is there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config      # the build
  libsdl2-dev                    # the window front end
  libpng-dev libgif-dev          # snapshots and recordings
  libgtest-dev googletest        # the tests
  libbenchmark-dev               # the benchmarks
  xvfb xdotool x11-apps imagemagick  # the window test: a virtual X display, keys, screenshots
  libx11-dev libxfixes-dev           # the window test: its close button and pointer checks
  tmux                           # the terminal test
  clang libclang-rt-dev          # the fuzzers (libFuzzer)
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "velmora: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
