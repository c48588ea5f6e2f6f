#!/bin/sh
# The lesson browser's menu in a real sixel terminal: xterm as a VT340 in an
# 80x25 window under Xvfb. The screenshot must hold the menu as real pixels
# (its exact greens, as many as the 640x480 picture has, scaled to the
# window), not half-blocks; the status line says how large a terminal shows
# every pixel; a key ends the program and xterm with it.
#   xterm_sixel_test.sh LESSONS_PROGRAM LESSONS_TEXT_FOLDER
set -eu
program=$1 text=$2
for tool in Xvfb xterm import convert xdotool; do
  command -v $tool >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
work=$(mktemp -d)
xvfb=
term=
cleanup() {
  [ -n "$term" ] && kill "$term" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*"; exit 1; }

# Pixels of the screenshot within 3 of the colour R,G,B (each 0..255).
count() {  # image r g b
  convert "$1" -depth 8 txt:- | awk -v r="$2" -v g="$3" -v b="$4" -F'[(),]' '
    NR > 1 { dr = $3 - r; dg = $4 - g; db = $5 - b
             if (dr * dr <= 9 && dg * dg <= 9 && db * db <= 9) n++ }
    END { print n + 0 }'
}

# The menu as the program draws it, headless: its greens at every pixel.
printf 'wait 200\n' > "$work/script"
mkdir "$work/snap"
(cd "$text" && VELMORA_DISPLAY=headless VELMORA_INPUT="$work/script" VELMORA_SNAPSHOTS="$work/snap" "$program" >/dev/null)
menu=$(ls "$work"/snap/*.png | tail -n 1)
native=$(count "$menu" 0 170 0)
[ "$native" -gt 1000 ] || fail "the native menu has only $native green pixels"

Xvfb -displayfd 3 -screen 0 1024x768x24 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
# The bitmap font "fixed" (6x13): 80x25 cells are 480x325 pixels, smaller
# than the mode.
xterm -ti vt340 -fn fixed -geometry 80x25+0+0 -e sh -c \
  "cd '$text' && VELMORA_DISPLAY=terminal '$program'; echo \$? > '$work/status'" &
term=$!
sleep 4
import -window root -crop 480x325+0+0 "$work/shot.png"
cp "$work/shot.png" "${TMPDIR:-/tmp}/velmora-xterm-sixel-menu.png"
shown=$(count "$work/shot.png" 0 170 0)
# Scaled to 416x312 of 640x480: (416/640)^2 = 0.4225 of the pixels.
expected=$((native * 4225 / 10000))
[ "$shown" -gt $((expected * 7 / 10)) ] && [ "$shown" -lt $((expected * 13 / 10)) ] ||
  fail "the screenshot has $shown of the menu's green pixels, not about $expected: no sixel image"
# The status line's words are white on grey cells: some of that grey.
[ "$(count "$work/shot.png" 170 170 170)" -gt 200 ] || fail "no status line"
xdotool mousemove 5 300 sleep 0.3 key q
for _ in $(seq 50); do [ -s "$work/status" ] && break; sleep 0.1; done
[ "$(cat "$work/status" 2>/dev/null)" = 0 ] || fail "a key did not end the lessons: status '$(cat "$work/status" 2>/dev/null)'"
echo "ok: $shown green pixels in the screenshot of the menu at 80x25 (about $expected expected)"
