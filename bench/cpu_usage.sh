#!/usr/bin/env bash
# CPU used by `examples` per second while its title plays and while it waits
# at its menu, in each front end (the window under Xvfb, the terminal under
# tmux, headless), with a busy-waiting loop as the baseline:
#   ./bench/cpu_usage.sh [build folder]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
program=$build/examples/examples
tick=$(getconf CLK_TCK)

cpu_seconds() {  # pid -> user+system CPU seconds so far
  awk -v t="$tick" '{ print ($14 + $15) / t }' "/proc/$1/stat"
}

measure() {  # label pid seconds
  local a b
  a=$(cpu_seconds "$2"); sleep "$3"; b=$(cpu_seconds "$2")
  awk -v l="$1" -v a="$a" -v b="$b" -v s="$3" 'BEGIN { printf "%-34s %6.2f%% of one core\n", l, 100 * (b - a) / s }'
}

find_pid() { pgrep -n -f "^$program\$" || pgrep -n -x examples; }

# Baseline: a loop that polls instead of sleeping.
( while :; do :; done ) & busy=$!
measure "busy-waiting baseline" $busy 5
kill $busy

# Window, under a virtual X display.
if command -v Xvfb >/dev/null; then
  Xvfb :93 -screen 0 1280x1024x24 >/dev/null 2>&1 & xvfb=$!
  sleep 1
  DISPLAY=:93 VELMORA_DISPLAY=window "$program" >/dev/null 2>&1 & pid=$!
  sleep 2
  measure "window, title playing" $pid 20
  sleep 8
  measure "window, waiting at the menu" $pid 10
  kill $pid $xvfb 2>/dev/null || true
fi

# Terminal, in a detached tmux session.
if command -v tmux >/dev/null; then
  tmux kill-session -t velmora-cpu 2>/dev/null || true
  tmux new-session -d -s velmora-cpu -x 120 -y 40 "VELMORA_DISPLAY=terminal $program"
  sleep 2
  pid=$(find_pid)
  measure "terminal, title playing" "$pid" 20
  sleep 8
  measure "terminal, waiting at the menu" "$pid" 10
  tmux kill-session -t velmora-cpu 2>/dev/null || true
fi

# Headless: machine time runs as fast as it can, then it waits on its input.
start=$(date +%s.%N)
mkfifo /tmp/velmora-cpu-fifo.$$ 2>/dev/null || true
VELMORA_DISPLAY=headless "$program" </tmp/velmora-cpu-fifo.$$ >/dev/null & pid=$!
exec 3>/tmp/velmora-cpu-fifo.$$
sleep 5
measure "headless, waiting at the menu" $pid 5
user=$(cpu_seconds $pid)
awk -v u="$user" 'BEGIN { printf "%-34s %6.3f CPU seconds for the whole 28 s title\n", "headless, title", u }'
echo 10 >&3; exec 3>&-
wait $pid || true
rm -f /tmp/velmora-cpu-fifo.$$
