#!/usr/bin/env bash
# The terminal's palette path on a real screen: the student's star (320x200,
# colour registers 1..64 set to a ramp) in xterm under Xvfb, large enough
# (320x121 cells of a 4-point DejaVu Sans Mono) that every dot is one pixel, in xterm itself and in tmux in
# xterm (the pane's palette, passed on to xterm in 24-bit). Each dot on the
# screen must show the colour the machine's snapshot gives its pixel. Before
# the program the shell prints a line in palette colours 1 and 64 (which the
# star sets otherwise); after the program ends, while it is stopped (Ctrl-Z)
# and after SIGTERM, that line must look as it did before: the terminal's
# palette was given back.
#   xterm_palette_test.sh STAR_PROGRAM
set -uo pipefail
star=$1
cellW=3 cellH=8
for tool in Xvfb xterm xdotool import compare convert tmux; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  tmux -S "$work/tmux" kill-server 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

Xvfb -displayfd 3 -screen 0 2000x1700x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 & xvfb=$!
for ((i = 0; i < 100; ++i)); do n=$(head -n 1 "$work/display" 2>/dev/null); [[ -n $n ]] && break; sleep 0.1; done
[[ -n $n ]] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=:$n

waitFile() { local i; for ((i = 0; i < 200; ++i)); do [[ -e $1 ]] && return 0; sleep 0.1; done; return 1; }
shot() { import -window root -crop 1300x1100+0+0 +repage "$1" 2>/dev/null; }
# The marker line: the first row of cells (the cursor stands in the second).
marker() { convert "$1" -crop 60x6+3+3 +repage "$2"; }
# One pixel a dot: the middle of each half cell of the first 100 rows
# (inside the border of 1 and the inner border of 2; cellW x cellH are measured).
dots() { convert "$1" -crop $((cellW * 320))x$((cellH * 100))+3+3 +repage -sample 320x200! "$2"; }
differing() { compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1; }
# Until two looks a half second apart agree.
settled() {
  local i
  shot "$1"
  for ((i = 0; i < 40; ++i)); do
    sleep 0.5
    shot "${1%.png}-next.png"
    [[ $(differing "$1" "${1%.png}-next.png") == 0 ]] && return 0
    mv "${1%.png}-next.png" "$1"
  done
  return 1
}

cat >"$work/run.sh" <<END
printf '\033[41m  one  \033[48;5;64m  sixty-four  \033[0m\n'
touch "$work/shown"
while [ ! -e "$work/go" ]; do sleep 0.1; done
sh -c 'echo \$\$ > "$work/pid"; exec env VELMORA_DISPLAY=terminal VELMORA_SPEED=max "$star"'
echo ended > "$work/ended"
exec sleep 600
END
printf 'set -g status off\nset -as terminal-features ",xterm*:RGB"\n' >"$work/tmux.conf"

# kind: rgb | xterm | tmux; way: key | stop-and-term
run() {
  local kind=$1 way=$2 name=$1-$2 term pid win
  rm -f "$work/shown" "$work/go" "$work/ended" "$work/pid"
  local xt=(xterm -u8 -fa 'DejaVu Sans Mono' -fs 4 -geometry 320x121+0+0)
  if [[ $kind == tmux ]]; then
    "${xt[@]}" -e tmux -S "$work/tmux" -f "$work/tmux.conf" new-session sh "$work/run.sh" & term=$!
  else
    "${xt[@]}" -e sh "$work/run.sh" & term=$!
  fi
  waitFile "$work/shown" || { fail "$name: the shell did not start"; kill $term; return; }
  sleep 0.5
  shot "$work/$name-before.png"
  touch "$work/go"
  waitFile "$work/pid" || { fail "$name: the program did not start"; kill $term; return; }
  pid=$(cat "$work/pid")
  settled "$work/$name-picture.png" || fail "$name: the picture kept changing"
  if [[ $kind == tmux ]]; then
    tmux -S "$work/tmux" capture-pane -p -e | grep -q '48;5;' || fail "$name: the cells are not in palette entries"
  fi
  win=$(xdotool search --pid $term 2>/dev/null | head -n 1)
  if [[ -n $win ]]; then
    xdotool windowfocus "$win" 2>/dev/null
    eval "$(xdotool getwindowgeometry --shell "$win")"
    cellW=$(((WIDTH - 4) / 320)) cellH=$(((HEIGHT - 4) / 121))
  fi
  if [[ $way == key ]]; then
    xdotool key space
    waitFile "$work/ended" || fail "$name: a key did not end the program"
    sleep 0.5
    shot "$work/$name-after.png"
    marker "$work/$name-before.png" "$work/m1.png"; marker "$work/$name-after.png" "$work/m2.png"
    [[ $(differing "$work/m1.png" "$work/m2.png") == 0 ]] || fail "$name: the palette was not given back at the end"
  else
    xdotool key ctrl+z
    sleep 1
    shot "$work/$name-stopped.png"
    marker "$work/$name-before.png" "$work/m1.png"; marker "$work/$name-stopped.png" "$work/m2.png"
    [[ $(differing "$work/m1.png" "$work/m2.png") == 0 ]] || fail "$name: the palette was not given back for the stop"
    kill -CONT -- -"$(ps -o pgid= "$pid" | tr -d ' ')" 2>/dev/null
    settled "$work/$name-again.png" || fail "$name: the picture kept changing after continuing"
    dots "$work/$name-picture.png" "$work/d1.png"; dots "$work/$name-again.png" "$work/d2.png"
    [[ $(differing "$work/d1.png" "$work/d2.png") == 0 ]] ||
      fail "$name: after continuing the picture is not the one before the stop"
    kill -TERM "$pid"
    waitFile "$work/ended" || fail "$name: SIGTERM did not end the program"
    sleep 0.5
    shot "$work/$name-after.png"
    marker "$work/$name-before.png" "$work/m1.png"; marker "$work/$name-after.png" "$work/m2.png"
    [[ $(differing "$work/m1.png" "$work/m2.png") == 0 ]] || fail "$name: the palette was not given back after SIGTERM"
  fi
  kill $term 2>/dev/null; wait $term 2>/dev/null
  tmux -S "$work/tmux" kill-server 2>/dev/null
}

# What each dot should show: the picture is 240 dots high from the second
# row of dots, dot d showing the mode's row (d - 1) * 200 / 240.
rm -rf "$work/snap"; mkdir "$work/snap"
echo x | VELMORA_DISPLAY=headless VELMORA_SPEED=max VELMORA_SNAPSHOTS="$work/snap" "$star" >/dev/null 2>&1
rows=(); for ((d = 0; d < 200; ++d)); do rows+=('(' -clone 0 -crop 320x1+0+$((d == 0 ? 0 : (d - 1) * 200 / 240)) +repage ')'); done
convert "$work/snap/0002.png" "${rows[@]}" -delete 0 -append -crop 320x199+0+1 +repage "$work/expected.png"

for kind in xterm tmux; do
  for way in key stop-and-term; do run $kind $way; done
  dots "$work/$kind-key-picture.png" "$work/$kind-dots.png"
  convert "$work/$kind-dots.png" -crop 320x199+0+1 +repage "$work/$kind-dots.png"
  d=$(differing "$work/expected.png" "$work/$kind-dots.png")
  [[ $d == 0 ]] || fail "$kind: $d of the picture's dots are not in the machine's colours"
done
[[ -n ${KEEP_SHOTS:-} ]] && cp "$work"/*.png "$KEEP_SHOTS"/
if ((failures)); then echo "$failures failures"; exit 1; fi
echo "PASS"
