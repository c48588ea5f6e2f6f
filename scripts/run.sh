#!/usr/bin/env bash
# Builds Velmora and starts one of its programs: examples (the default),
# examples-green, lessons or playground (with its figure, if given:
# run.sh playground line 20 10 30 18). The lesson browser starts in the
# folder of its lessons, since it reads them from the current directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-examples}
[ $# -gt 0 ] && shift
case $program in
examples|examples-green) dir=examples ;;
lessons) dir=lessons ;;
playground) dir=playground ;;
*) echo "run.sh: no program '$program'; the programs are examples, examples-green, lessons and playground" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh" run
# A first build leaves the tests out, whose libraries run does not install;
# ./scripts/test.sh turns them on.
options=()
[ -f "$root/build/CMakeCache.txt" ] || options=(-DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target "$program" >/dev/null
if [ "$program" = lessons ]; then
  # The paths the user gives (VELMORA_INPUT, VELMORA_SNAPSHOTS, ...) are
  # still taken from the folder run.sh was started in.
  export VELMORA_LAUNCHED_FROM=${VELMORA_LAUNCHED_FROM:-$PWD}
  cd "$root/lessons/text"
fi
exec "$root/build/$dir/$program" "$@"
