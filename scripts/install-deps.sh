#!/usr/bin/env bash
# Installs what Velmora needs when any of it is missing, with the system's
# package manager: apt (Debian, Ubuntu), dnf (Fedora), pacman (Arch) or
# Homebrew (macOS). Elsewhere it prints what to install and goes on.
#   install-deps.sh        everything: building, running and the tests
#   install-deps.sh run    only what building and running need
# Safe to run again: it does nothing when everything is there.
set -euo pipefail
want=${1:-all}
case $want in run|all) ;; *) echo "usage: install-deps.sh [run|all]" >&2; exit 2 ;; esac

# Each list: what building and running need, then what the tests add.
apt_run=(cmake g++ make pkg-config python3 libsdl2-dev libpng-dev libgif-dev libsixel-dev)
apt_test=(libgtest-dev googletest libbenchmark-dev      # the tests, the benchmarks
  xvfb xdotool x11-apps imagemagick libx11-dev libxfixes-dev  # the window test
  tmux xterm fonts-dejavu-core                         # the terminal tests
  clang libclang-rt-dev                                # the fuzzers (libFuzzer)
  dpkg-dev lintian desktop-file-utils)                 # the package test
dnf_run=(cmake gcc-c++ make pkgconf-pkg-config python3 SDL2-devel libpng-devel giflib-devel libsixel-devel)
dnf_test=(gtest-devel google-benchmark-devel xorg-x11-server-Xvfb xdotool xorg-x11-apps ImageMagick
  libX11-devel libXfixes-devel tmux xterm dejavu-sans-mono-fonts clang compiler-rt dpkg-dev)
pacman_run=(cmake gcc make pkgconf python sdl2 libpng giflib libsixel)
pacman_test=(gtest benchmark xorg-server-xvfb xdotool xorg-apps imagemagick libx11 libxfixes tmux xterm ttf-dejavu clang
  compiler-rt dpkg)
brew_run=(cmake pkg-config python3 sdl2 libpng giflib libsixel)
brew_test=(googletest google-benchmark imagemagick tmux llvm)

if command -v apt-get >/dev/null && command -v dpkg-query >/dev/null; then manager=apt
elif command -v dnf >/dev/null; then manager=dnf
elif command -v pacman >/dev/null; then manager=pacman
elif command -v brew >/dev/null; then manager=brew
else manager=none
fi

packages_of() {  # manager
  local -n run="${1}_run" test="${1}_test"
  if [ "$want" = run ]; then echo "${run[@]}"; else echo "${run[@]}" "${test[@]}"; fi
}

installed() {  # package
  case $manager in
  apt) dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed" ;;
  dnf) rpm -q "$1" >/dev/null 2>&1 ;;
  pacman) pacman -Q "$1" >/dev/null 2>&1 ;;
  brew) brew list --versions "$1" >/dev/null 2>&1 ;;
  esac
}

if [ "$manager" = none ]; then
  echo "velmora: no apt, dnf, pacman or Homebrew here; install these yourself (names as on Debian):" >&2
  echo "  $(packages_of apt)" >&2
  echo "velmora: going on with what is installed" >&2
  exit 0
fi

missing=()
for p in $(packages_of "$manager"); do
  installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "velmora: installing ${missing[*]}" >&2
sudo=""
[ "$manager" = brew ] || [ "$(id -u)" -eq 0 ] || sudo="sudo"
case $manager in
apt)
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 ;;
dnf) $sudo dnf install -y -q "${missing[@]}" >&2 ;;
pacman) $sudo pacman -S --needed --noconfirm "${missing[@]}" >&2 ;;
brew) brew install "${missing[@]}" >&2 ;;
esac
