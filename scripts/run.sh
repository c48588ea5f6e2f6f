#!/usr/bin/env bash
# Builds Velmora and starts one of its programs: examples (the default),
# examples-green or lessons. The lesson browser starts in the folder of its
# lessons, since it reads them from the current directory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-examples}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j"$(nproc)" --target "$program" >/dev/null
if [ "$program" = lessons ]; then
  cd "$root/lessons/text"
fi
exec "$root/build/$( [ "$program" = lessons ] && echo lessons || echo examples )/$program"
