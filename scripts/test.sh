#!/usr/bin/env bash
# Builds Velmora and runs every test: the normal build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzers for
# a bounded time. VELMORA_QUICK=1 runs the normal build's tests alone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"

run_suite() {  # build folder, extra cmake arguments...
  local dir=$1; shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

# The normal build is warning-free, and kept so: its warnings are errors.
run_suite "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_TESTS=ON -DVELMORA_BENCH=ON -DVELMORA_WERROR=ON
if [ -z "${VELMORA_QUICK:-}" ]; then
  run_suite "$root/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON -DVELMORA_TESTS=ON -DVELMORA_BENCH=OFF
  "$root/scripts/fuzz.sh" 20
fi
