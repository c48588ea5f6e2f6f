#!/usr/bin/env bash
# The table of figures, as markdown: each measure min/median/max over
# FIGURES_RUNS runs (5 unless told), for the window (Xvfb at 1280x1024) and
# the terminal (tmux at 120x40):
#   ./bench/figures.sh [build folder] > figures.md
# CPU is CPU time (all threads, from the scheduler's nanosecond account) over
# wall time, so another load on the machine slows the figures less than it
# would wall-clock ones. A front end that is not built or has no server here
# shows "–". Takes about 5 minutes per front end at 5 runs; with the
# browser edition built (./scripts/build-web.sh, and its test modules from
# scripts/install-web-deps.sh --for-tests) bench/browser_cpu.mjs adds some
# 2 minutes a run in each browser (FIGURES_BROWSERS narrows them:
# chromium-headless,chromium-headful,firefox; FIGURES_SITE names another
# site folder). The first table holds the
# idle figures, the second the rest.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${FIGURES_RUNS:-5}
examples=$build/examples/examples
lessons=$build/lessons/lessons
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- measuring ----

cpu_ns() {  # pid... -> CPU nanoseconds of all their threads so far
  local total=0 pid f t
  for pid in "$@"; do
    for f in /proc/"$pid"/task/*/schedstat; do
      read -r t _ <"$f" 2>/dev/null && total=$((total + t))
    done
  done
  echo $total
}

cpu_share() {  # seconds pid [pid2] -> percent of one core of each over the next `seconds`
  local s=$1 a b a2=0 b2=0 t0 t1
  a=$(cpu_ns "$2"); [[ -n ${3:-} ]] && a2=$(cpu_ns "$3"); t0=$(date +%s%N)
  sleep "$s"
  b=$(cpu_ns "$2"); [[ -n ${3:-} ]] && b2=$(cpu_ns "$3"); t1=$(date +%s%N)
  awk -v a="$a" -v b="$b" -v a2="$a2" -v b2="$b2" -v two="${3:-}" -v w=$((t1 - t0)) \
    'BEGIN { printf "%.2f", 100 * (b - a) / w; if (two != "") printf " %.2f", 100 * (b2 - a2) / w }'
}

written() { awk '/^wchar/ { print $2 }' /proc/"$1"/io 2>/dev/null || echo 0; }  # bytes a process wrote so far

wait_for() {  # file text seconds: until the file holds the text
  local i
  for ((i = 0; i < $3 * 10; ++i)); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# From VELMORA_TIMING's report on standard error: start rms worst drawn frames KB-a-drawn-frame.
timing_of() {
  awk '/first frame/ { for (i = 1; i <= NF; ++i) if ($i == "frame") s = $(i + 1) }
       /frames began/ { for (i = 1; i <= NF; ++i) { if ($i == "frames") n = $(i - 1); if ($i == "rms") r = $(i - 2);
                                                   if ($i == "worst") w = $(i + 1); if ($i ~ /^drawn/) d = $(i - 1); if ($i == "KB") k = $(i - 1) } }
       END { printf "%s %s %s %s %s %s", s ? s : "-", r ? r : "-", w ? w : "-", d ? d : "-", n ? n : "-", k ? k : "-" }' "$1"
}

# ---- one run in each front end ----
# Prints: title_cpu server_cpu menu_cpu key_cpu lessons_cpu start rms worst drawn frames kb written_kB_a_second

window_run() {
  local err=$work/window-$1.err fd=$work/display-$1 n xvfb pid win title server menu key less
  # A display number the server picks, free whatever else runs on the machine.
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fd" >/dev/null 2>&1 & xvfb=$!
  for ((i = 0; i < 50; ++i)); do n=$(head -n 1 "$fd" 2>/dev/null); [[ -n $n && -S /tmp/.X11-unix/X$n ]] && break; sleep 0.1; done
  export DISPLAY=:$n
  VELMORA_TIMING=1 VELMORA_DISPLAY=window "$examples" >/dev/null 2>"$err" & pid=$!
  sleep 2
  read -r title server < <(cpu_share 20 $pid $xvfb)
  wait_for "$err" "first number read" 30
  sleep 2
  menu=$(cpu_share 10 $pid)
  win=$(xdotool search --name Velmora 2>/dev/null | head -n 1)
  [[ -n $win ]] && xdotool windowfocus "$win" 2>/dev/null
  xdotool type 1; xdotool key Return; sleep 1; xdotool key space; sleep 2
  key=$(cpu_share 10 $pid)
  kill $pid; wait $pid 2>/dev/null
  VELMORA_DISPLAY=window "$lessons" >/dev/null 2>&1 & pid=$!
  sleep 3
  less=$(cpu_share 10 $pid)
  kill $pid; wait $pid 2>/dev/null
  kill $xvfb; wait $xvfb 2>/dev/null
  unset DISPLAY
  echo "$title $server $menu $key $less $(timing_of "$err") -"
}

terminal_run() {
  local sock=velmora-figures-$$-$1 err=$work/terminal-$1.err server_pid pid title server menu key less
  local tm=(tmux -L "$sock" -f /dev/null)
  "${tm[@]}" new-session -d -x 120 -y 40 \
    "exec env VELMORA_TIMING=1 VELMORA_DISPLAY=terminal '$examples' 2>'$err'"
  server_pid=$("${tm[@]}" display -p '#{pid}')
  pid=$("${tm[@]}" display -p '#{pane_pid}')
  sleep 2
  local w0 w1 t0 t1
  w0=$(written "$pid"); t0=$(date +%s%N)
  read -r title server < <(cpu_share 20 $pid "$server_pid")
  w1=$(written "$pid"); t1=$(date +%s%N)
  wait_for "$err" "first number read" 30
  sleep 2
  menu=$(cpu_share 10 $pid)
  "${tm[@]}" send-keys 1 Enter; sleep 1; "${tm[@]}" send-keys Space; sleep 2
  key=$(cpu_share 10 $pid)
  "${tm[@]}" respawn-pane -k "exec env VELMORA_DISPLAY=terminal '$lessons'"
  pid=$("${tm[@]}" display -p '#{pane_pid}')
  sleep 3
  less=$(cpu_share 10 $pid)
  "${tm[@]}" kill-server
  echo "$title $server $menu $key $less $(timing_of "$err") $(awk -v b=$((w1 - w0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.0f", b / (t / 1e9) / 1000 }')"
}

# ---- the table ----

stats() {  # column format: min/median/max of that column over the runs
  awk -v c="$2" -v f="$3" '$c != "-" { v[n++] = $c }
    END { if (!n) { printf "–"; exit }
          for (i = 0; i < n; ++i) for (j = i + 1; j < n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
          printf f "/" f "/" f, v[0], (n % 2 ? v[int(n / 2)] : (v[n / 2 - 1] + v[n / 2]) / 2), v[n - 1] }' "$1"
}
median() {
  awk -v c="$2" -v f="$3" '$c != "-" { v[n++] = $c }
    END { if (!n) { printf "–"; exit }
          for (i = 0; i < n; ++i) for (j = i + 1; j < n; ++j) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
          printf f, (n % 2 ? v[int(n / 2)] : (v[n / 2 - 1] + v[n / 2]) / 2) }' "$1"
}

# Google Benchmark's repetitions as min/median/max of CPU time in ms, or of a counter.
bench_stats() {  # binary filter [counter] [scale]
  [[ -x $1 ]] || { printf "–"; return; }
  "$1" --benchmark_filter="$2" --benchmark_repetitions="$runs" --benchmark_out="$work/bench.json" \
    --benchmark_out_format=json >/dev/null 2>&1; python3 -c '
import json, statistics, sys
field, scale = sys.argv[1], float(sys.argv[2])
runs = [b for b in json.load(sys.stdin)["benchmarks"] if b.get("run_type") == "iteration"]
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
v = sorted((b[field] * (unit[b["time_unit"]] if field == "cpu_time" else 1)) * scale for b in runs)
print(f"{v[0]:.2f}/{statistics.median(v):.2f}/{v[-1]:.2f}", end="")' "${3:-cpu_time}" "${4:-1}" <"$work/bench.json"
}

# The kit's pixel rates from one run of bench_kit_pixels, its benchmarks
# interleaved so that each round has every routine once.
kit_bench() {
  [[ -x $build/bench/bench_kit_pixels ]] || return
  "$build/bench/bench_kit_pixels" --benchmark_repetitions="$runs" --benchmark_enable_random_interleaving=true \
    --benchmark_out="$work/kit.json" --benchmark_out_format=json >/dev/null 2>&1
}

# mode: "unmetered" gives each routine over its copy without the accounting,
# round by round, as min/median/max; "plain" gives its median over the plain
# loop of byte stores.
kit_ratios() {
  [[ -s $work/kit.json ]] || { printf "–"; return; }
  python3 -c '
import json, statistics, sys
rates = {}
for b in json.load(sys.stdin)["benchmarks"]:
    if b.get("run_type") == "iteration" and "items_per_second" in b:
        rates.setdefault(b["run_name"], []).append(b["items_per_second"])
plain = statistics.median(rates.get("PlainStores", [0])) or 1
order = ["Lines", "Circles", "ConeFilteredLines"]  # as registered; the interleaving shuffles them
kit = sorted((n for n in rates if n != "PlainStores" and not n.endswith("Unmetered")),
             key=lambda n: order.index(n) if n in order else len(order))
out = []
for n in kit:
    if sys.argv[1] == "plain":
        out.append(f"{n} {statistics.median(rates[n]) / plain:.2f}")
    elif n + "Unmetered" in rates:
        v = sorted(a / b for a, b in zip(rates[n], rates[n + "Unmetered"]))
        out.append(f"{n} {v[0]:.2f}/{statistics.median(v):.2f}/{v[-1]:.2f}")
print(", ".join(out) if out else "–", end="")' "$1" <"$work/kit.json"
}

window=$work/window.txt terminal=$work/terminal.txt
: >"$window"; : >"$terminal"
for ((r = 1; r <= runs; ++r)); do
  if [[ -x $examples ]] && command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
    window_run $r >>"$window" &
  fi
  if [[ -x $examples ]] && command -v tmux >/dev/null; then
    terminal_run $r >>"$terminal" &
  fi
  wait
done
[[ -n ${FIGURES_KEEP:-} ]] && cp "$window" "$terminal" "$FIGURES_KEEP"/

kit_bench

# The browser edition, when its site is built and its test modules are in place.
browser=$work/browser.txt
: >"$browser"
site=${FIGURES_SITE:-$root/build-web/site}
if [[ -f $site/examples.html && -d $root/tests/browser/node_modules/puppeteer-core ]] && command -v node >/dev/null; then
  node "$root/bench/browser_cpu.mjs" "$site" "$build" --runs "$runs" ${FIGURES_BROWSERS:+--browsers "$FIGURES_BROWSERS"} \
    >"$work/browser.out" 2>&1
  grep '^run ' "$work/browser.out" >"$browser"
fi
[[ -n ${FIGURES_KEEP:-} ]] && cp "$browser" "$FIGURES_KEEP"/
# min/median/max of one browser's measure; "–" where it was not measured.
bstats() {
  awk -v b="$1" -v m="$2" '$2 == b && $3 == m { print $4 }' "$browser" | awk '{ print 0, $1 }' >"$work/b.txt"
  stats "$work/b.txt" 2 "$3"
}
# Each run's program and server together.
together() { awk '$1 != "-" && $2 != "-" { print $1 + $2 }' "$1" >"$1.sum"; stats "$1.sum" 1 "$2"; }

echo "Figures of ${FIGURES_LABEL:-the programs in $build (source at $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "?"))}, $runs runs (min/median/max), $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg) at the end:"
echo
echo "| measure | goal | figure |"
echo "|---|---|---|"
echo "| lessons menu, window / terminal | < 0.5% | $(stats "$window" 5 %.2f)% / $(stats "$terminal" 5 %.2f)% |"
echo "| title, window + Xvfb | < 5% together | $(together "$window" %.1f)% |"
echo "| title, terminal + tmux | < 5% together | $(together "$terminal" %.1f)% (the program writes $(stats "$terminal" 12 %.0f) kB/s) |"
echo "| examples menu on the page / a page with one focused \<input\>, same browser, shown in turn | <= 1.5 | Chromium headless $(bstats chromium-headless menu-ratio %.2f), headful $(bstats chromium-headful menu-ratio %.2f); Firefox $(bstats firefox menu-ratio %.2f) |"
echo "| the VGA cursor's blink alone (one small element, 8 frames on, 8 off) / the same \<input\> | – | Chromium headless $(bstats chromium-headless vga-blink-only-ratio %.2f), headful $(bstats chromium-headful vga-blink-only-ratio %.2f); Firefox $(bstats firefox vga-blink-only-ratio %.2f) |"
echo "| playground on the page, paused / waiting with the line drawn, against the same \<input\> | <= 1.5 | Chromium headless $(bstats chromium-headless playground-paused-ratio %.2f) / $(bstats chromium-headless playground-drawn-ratio %.2f), headful $(bstats chromium-headful playground-paused-ratio %.2f) / $(bstats chromium-headful playground-drawn-ratio %.2f); Firefox $(bstats firefox playground-paused-ratio %.2f) / $(bstats firefox playground-drawn-ratio %.2f) |"
echo "| title on the page / native window + Xvfb | <= 1 | Chromium headless $(bstats chromium-headless title-ratio %.2f), headful $(bstats chromium-headful title-ratio %.2f); Firefox $(bstats firefox title-ratio %.2f) (frames shown a second: $(bstats chromium-headless title-page-frames-shown-a-second %.1f), $(bstats chromium-headful title-page-frames-shown-a-second %.1f); $(bstats firefox title-page-frames-shown-a-second %.1f)) |"
echo "| page hidden during the title, whole browser (the caret's page hidden so) | – | Chromium headless $(bstats chromium-headless hidden-cpu %.2f)% ($(bstats chromium-headless hidden-caret-cpu %.2f)%), headful $(bstats chromium-headful hidden-cpu %.2f)% ($(bstats chromium-headful hidden-caret-cpu %.2f)%); Firefox $(bstats firefox hidden-cpu %.2f)% ($(bstats firefox hidden-caret-cpu %.2f)%) |"
echo "| Asyncify pages, gzip | < 200 kB | examples $(bstats - size-asyncify-examples %.1f) kB, examples-green $(bstats - size-asyncify-examples-green %.1f) kB, lessons $(bstats - size-asyncify-lessons %.1f) kB, playground $(bstats - size-asyncify-playground %.1f) kB |"
echo "| kit routines / the same routine without accounting | >= 0.9 | $(kit_ratios unmetered) |"
echo
echo "| measure | goal | window | terminal |"
echo "|---|---|---|---|"
echo "| CPU waiting at the examples menu | < 0.5% | $(stats "$window" 3 %.2f)% | $(stats "$terminal" 3 %.2f)% |"
echo "| CPU waiting at a key over a 320x200 picture | < 0.5% | $(stats "$window" 4 %.2f)% | $(stats "$terminal" 4 %.2f)% |"
echo "| CPU waiting at the lessons menu | < 0.5% | $(stats "$window" 5 %.2f)% | $(stats "$terminal" 5 %.2f)% |"
echo "| CPU during the title, program + display server | < 5% together | $(stats "$window" 1 %.1f)% + Xvfb $(median "$window" 2 %.1f)% | $(stats "$terminal" 1 %.1f)% + tmux $(median "$terminal" 2 %.1f)% |"
echo "| retrace jitter over the title | < 0.2 ms rms, worst < 2 ms | $(stats "$window" 7 %.2f) ms rms, worst $(stats "$window" 8 %.1f) ms | $(stats "$terminal" 7 %.2f) ms rms, worst $(stats "$terminal" 8 %.1f) ms |"
echo "| title frames drawn, of $(median "$terminal" 10 %d) | all | – | $(stats "$terminal" 9 %d), $(median "$terminal" 11 %.0f) KB each |"
echo "| presenting one frame (CPU) | < 0.7 ms | $(bench_stats "$build/bench/bench_window_frame" 'composeAndScale<.*Mode13h>/1280/960') ms scaled here at 1280x960 (Xvfb), $(bench_stats "$build/bench/bench_window_frame" 'composeAndUpload<.*Mode13h>') ms to a texture the display scales | $(bench_stats "$build/bench/bench_terminal_frame" '^PaletteRotates$') ms, $(bench_stats "$build/bench/bench_terminal_frame" '^PaletteRotates$' bytes 0.001) KB a frame at 160x50 |"
echo "| start to first frame | < 50 ms | $(stats "$window" 6 %.0f) ms | $(stats "$terminal" 6 %.0f) ms |"
echo "| kit routines against the same routine with the machine's accounting removed | ≥ 0.9 | $(kit_ratios unmetered) | – |"
echo "| kit routines against plain byte stores | – | $(kit_ratios plain) | – |"
