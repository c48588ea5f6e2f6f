#!/usr/bin/env bash
# The size of headless recordings of the examples' title: the whole title, a
# 3-second span of its fan, and a span that runs from the title into the text
# menu (which makes it 640x480). Reports bytes, frames and the played length.
# Needs ImageMagick's identify.
#   ./bench/recording_size.sh [build folder]
set -euo pipefail
build=${1:-build}
program=$build/examples/examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
record() {  # name, script, span
  printf '%b' "$2" > "$work/script"
  env VELMORA_DISPLAY=headless VELMORA_INPUT="$work/script" VELMORA_RECORD="$work/$1.gif" \
    ${3:+VELMORA_RECORD_SPAN=$3} "$program" >/dev/null 2>&1
  local size frames
  size=$(stat -c %s "$work/$1.gif")
  frames=$(identify -format '%T\n' "$work/$1.gif" | awk '{ n++; t += $1 } END { printf "%d %.2f", n, t / 100 }')
  printf '%-28s %10d bytes  %5s frames  %6s s played\n' "$1" "$size" ${frames}
}
record "whole title" 'keys 10\\n\n'
record "title 2-5 s" 'keys 10\\n\n' 2-5
record "title into the menu 25-30 s" 'wait 30000\nkeys 10\\n\n' 25-30
