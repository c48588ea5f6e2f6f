#!/bin/sh
# Installs into a temporary prefix and makes a Debian package, then runs the
# installed programs headless from there, as a user would.
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

check_programs() {  # bin folder
  bin=$1
  out=$(printf '10\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max "$bin/examples")
  echo "$out" | grep -q "What is your choice?" || { echo "examples did not show its menu"; exit 1; }
  printf '10\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max "$bin/examples-green" >/dev/null
  # The launcher starts the lesson browser among its lessons: a click on the
  # first topic pages basic1.dat.
  printf 'wait 100\nmove 200 100\ndown\nwait 100\nup\nkeys x\n' > "$work/script"
  mkdir -p "$work/snap"
  (cd / && VELMORA_INPUT="$work/script" VELMORA_SNAPSHOTS="$work/snap" "$bin/velmora-lessons" >/dev/null)
  cat "$work"/snap/*.txt | grep -qi "pixel" || { echo "the lessons were not found"; exit 1; }
  rm -rf "$work/snap"
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_programs "$work/prefix/bin"

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb --info "$deb" | grep -q "Package: velmora"
dpkg-deb -x "$deb" "$work/root"
check_programs "$work/root/usr/bin"
echo "installed programs run"
