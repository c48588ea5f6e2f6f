#!/usr/bin/env bash
# Makes the README's animations from headless recordings (VELMORA_RECORD):
#   ./scripts/make-recordings.sh [build folder]
# docs/pictures/title.gif: the first seconds of the title's fan;
# docs/pictures/circle.gif: seconds of the circle demonstration's animation.
# The recorder itself keeps the pace and the size: no frame shorter than
# 2/100 s (browsers slow those down), only the changed pixels stored.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/examples/examples
out=$root/docs/pictures
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

record() {  # script text, seconds FROM-TO, gif
  printf '%b' "$1" > "$work/script"
  VELMORA_DISPLAY=headless VELMORA_INPUT="$work/script" VELMORA_RECORD="$3" \
    VELMORA_RECORD_SPAN="$2" "$program" >/dev/null 2>&1
  echo "$3 ($(du -k "$3" | cut -f1) KB)"
}

record 'keys 10\\n\n' 0-2.6 "$out/title.gif"
record 'keys 2\\nx\nwait 33000\nkeys kx10\\n\n' 29.5-32.5 "$out/circle.gif"
