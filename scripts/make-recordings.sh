#!/usr/bin/env bash
# Makes the README's animations from headless recordings (VELMORA_RECORD):
#   ./scripts/make-recordings.sh [build folder]
# docs/pictures/title.gif: the first seconds of the title's fan;
# docs/pictures/circle.gif: seconds of the circle demonstration's animation.
# The machine records every frame of its 70 Hz display; browsers do not show
# GIF frames shorter than 2/100 s, so every second or third frame is kept and
# shown for as long, which keeps the pace (and the title's file small).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/examples/examples
out=$root/docs/pictures
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

record() {  # script text, seconds FROM-TO, keep every Nth frame, gif
  printf '%b' "$1" > "$work/script"
  VELMORA_DISPLAY=headless VELMORA_INPUT="$work/script" VELMORA_RECORD="$work/raw.gif" \
    VELMORA_RECORD_SPAN="$2" "$program" >/dev/null 2>&1
  # Every Nth frame, each shown for N frames of the 70 Hz display.
  local list delay
  list=$(identify -format '%p\n' "$work/raw.gif" | awk -v n="$3" 'NR % n == 1 || n == 1 { printf "%s%d", (c++ ? "," : ""), $1 }')
  delay=$(awk -v n="$3" 'BEGIN { printf "%d", n * 100 / 70.09 + 0.5 }')
  convert "$work/raw.gif[$list]" -set delay "$delay" -loop 0 -layers Optimize "$4"
  echo "$4 ($(du -k "$4" | cut -f1) KB)"
}

record 'keys 10\\n\n' 0-2.6 3 "$out/title.gif"
record 'keys 2\\nx\nwait 33000\nkeys kx10\\n\n' 29.5-32.5 2 "$out/circle.gif"
