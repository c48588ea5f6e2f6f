#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each for a bounded time over its seed
# corpus:  ./scripts/fuzz.sh [seconds per fuzzer, default 20]
# A crash leaves its input in build-fuzz/crashes/ and fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
dir=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON \
  -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_WINDOW=OFF >/dev/null
cmake --build "$dir" -j"$(nproc)" >/dev/null
mkdir -p "$dir/crashes"
for fuzzer in "$dir"/fuzz/*_fuzz; do
  name=$(basename "$fuzzer" _fuzz)
  work=$(mktemp -d)
  cp -r "$root/fuzz/corpus/$name/." "$work/" 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/crashes/$name-" "$work" 2>"$dir/$name.log" || {
      tail -30 "$dir/$name.log" >&2; rm -rf "$work"; exit 1; }
  grep -E "^Done|#[0-9]+.*DONE" "$dir/$name.log" | tail -1 || true
  rm -rf "$work"
done
echo "fuzzers: no crash"
