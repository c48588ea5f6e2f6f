#!/usr/bin/env bash
# CPU the window front end uses under Xvfb (1280x1024), as min/median/max of
# five spans of CPU time (user + system, so other load on the machine does
# not count): while the examples' title plays (the program and the X server),
# waiting at the examples' menu, waiting at a key over a 320x200 picture, and
# waiting at the lessons' menu (a kbhit and retrace loop).
#   ./bench/window_idle.sh [build folder] [seconds a span]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
span=${2:-3}
n=60
while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
display=:$n

# Nanoseconds on a CPU so far, all the process's threads together.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }

# label pid...: five spans; percent of one core for the pids together.
spans() {
  local label=$1; shift
  local figures=()
  for _ in 1 2 3 4 5; do
    local a=0 b=0 p
    for p in "$@"; do a=$((a + $(cpu_ns "$p"))); done
    sleep "$span"
    for p in "$@"; do b=$((b + $(cpu_ns "$p"))); done
    figures+=("$(awk -v d=$((b - a)) -v s="$span" 'BEGIN { printf "%.2f", 100 * d / 1e9 / s }')")
  done
  printf '%-44s %s%% (min/median/max of 5 x %ss)\n' "$label" \
    "$(printf '%s\n' "${figures[@]}" | sort -g | awk '{ v[NR] = $1 } END { printf "%s/%s/%s", v[1], v[3], v[5] }')" "$span"
}

keys() { DISPLAY=$display xdotool search --sync --onlyvisible --pid "$1" windowactivate --sync >/dev/null 2>&1 || true
         shift; DISPLAY=$display xdotool "$@"; }

Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=$display VELMORA_DISPLAY=window "$build/examples/examples" >/dev/null 2>&1 & pid=$!
sleep 1.5
spans "title: program + X server" $pid $xvfb
keys $pid key F8; sleep 1.5
spans "waiting at the examples' menu" $pid
keys $pid type --delay 60 $'1\n'; sleep 0.5
keys $pid key space; sleep 1.5
spans "waiting at a key over a 320x200 picture" $pid
kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true

DISPLAY=$display VELMORA_DISPLAY=window "$build/lessons/lessons" >/dev/null 2>&1 & pid=$!
sleep 2
spans "waiting at the lessons' menu" $pid
kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true
