#!/usr/bin/env bash
# Makes the README's pictures of every demonstration from headless snapshots:
#   ./scripts/make-pictures.sh [build folder]
# Each picture is the demonstration's last graphics screen, scaled 2x.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
out=$root/docs/pictures
program=$build/examples/examples
[ -x "$program" ] || { echo "build examples first (./scripts/run.sh examples)" >&2; exit 1; }
command -v convert >/dev/null || { echo "needs ImageMagick's convert" >&2; exit 1; }
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# name, menu choice, keys for the demonstration, extra script lines
shoot() {
  local name=$1 choice=$2 keys=$3 extra=${4:-}
  rm -rf "$work/snap"; mkdir "$work/snap"
  printf 'keys %s\\n%s\n%s\nkeys 10\\n\n' "$choice" "$keys" "$extra" > "$work/script"
  VELMORA_DISPLAY=headless VELMORA_INPUT="$work/script" VELMORA_SNAPSHOTS="$work/snap" \
    VELMORA_SPEED=max "$program" >/dev/null
  # The last 320x200 snapshot is the finished picture.
  local last
  last=$(for f in "$work"/snap/*.png; do
           if [ "$(identify -format '%w' "$f")" = 320 ]; then echo "$f"; fi; done | tail -1)
  convert "$last" -filter point -resize 200% "$out/$name.png"
  echo "$out/$name.png"
}

shoot lines 1 xxx
shoot circle 2 x 'wait 31000
keys k
keys x'
shoot antialiased-lines 3 xxxx
shoot surface 4 xxxx
shoot flat 5 xxx
shoot gouraud 6 xxx
shoot phong 7 xxx
shoot reflection-2d 8 xxxx
shoot reflection-3d 9 xxxx
# The title's logo, as the title ends.
rm -rf "$work/snap"; mkdir "$work/snap"
printf 'keys 10\\n\n' > "$work/script"
VELMORA_DISPLAY=headless VELMORA_INPUT="$work/script" VELMORA_SNAPSHOTS="$work/snap" VELMORA_SPEED=max "$program" >/dev/null
convert "$work/snap/0002.png" -filter point -resize 200% "$out/title.png"
echo "$out/title.png"
# The playground on the textbook's line, at 4:3 (its small font wants the room).
playground=$build/playground/playground
if [ -x "$playground" ]; then
  rm -rf "$work/snap"; mkdir "$work/snap"
  printf 'keys <f6><f6><f6><f6><f6><f6><f6><f6><f6><f6><f6>\nwait 100\n' > "$work/script"
  VELMORA_DISPLAY=headless VELMORA_INPUT="$work/script" VELMORA_SNAPSHOTS="$work/snap" "$playground" line 20 10 30 18 \
    >/dev/null
  last=$(ls "$work"/snap/*.png | tail -1)
  convert "$last" -filter point -resize '960x720!' "$out/playground.png"
  echo "$out/playground.png"
fi
