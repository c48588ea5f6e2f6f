#!/bin/sh
# The kit's reference against the kit: every routine the headers define has
# an entry with its comment in velmora-kit(3) and on the site's page, the
# manual page reads without a warning, and a routine added without a comment
# is refused.   reference_test.sh SOURCE MANUAL_PAGE
set -eu
source=$1 page=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "$*"; exit 1; }

# The kit's routines and globals as the headers define them, found apart from
# the generator: every `inline` at the start of a line outside the kit's own
# detail namespace (a template's routine starts on the line after it).
routines() {  # source tree
  for h in "$1"/kit/device/*.hpp "$1"/kit/raster/*.hpp; do
    awk '/^namespace detail/ { d = 1 } d && /^}/ { d = 0; next } !d && /^inline / { print }' "$h"
  done | sed -E 's/\(.*//; s/ *(=|\[).*//; s/;$//; s/.*[ *&]//' | sort -u
  # The graphics library's calls, declared in the kit's include folder.
  sed -nE 's/^[a-z:_0-9]+[ *&]+([A-Za-z_0-9]+)\(.*/\1/p' "$1/platform/include/velmora/graphics.hpp"
}

python3 "$source/packaging/kit_reference.py" "$source" --strict --html "$work/kit.html" ||
  fail "a routine of the kit has no comment"
man -l "$page" >/dev/null 2>&1 || fail "man cannot read $page"
warnings=$(man --warnings -l "$page" 2>&1 >/dev/null || true)
[ -z "$warnings" ] || fail "velmora-kit(3) warns: $warnings"
man -l "$page" 2>/dev/null | col -b > "$work/man.txt"

count=0
for r in $(routines "$source"); do
  count=$((count + 1))
  # Its declaration, then a description that is the header's comment.
  awk -v r="$r" 'found { if (NF) { print; exit } } index($0, r "(") || index($0, r "[") || $NF == r { found = 1 }' \
    "$work/man.txt" > "$work/said"
  [ -s "$work/said" ] || fail "velmora-kit(3) has no entry for $r"
  ! grep -q "no description" "$work/said" || fail "velmora-kit(3) has no description for $r"
  grep -q "id=\"routine-$r\"" "$work/kit.html" || fail "the site's reference has no entry for $r"
done
[ "$count" -ge 50 ] || fail "only $count routines found in the kit: the search is broken"
for r in clrscr getch kbhit waitms rand Routine; do
  grep -q "id=\"routine-$r\"" "$work/kit.html" || fail "the site's reference does not have the console's $r"
done

# The index and every program page link the reference.
for html in index.html program.html; do
  grep -q 'href="kit.html"' "$source/platform/front/browser/page/$html" || fail "$html does not link the reference"
done

# A routine added without its comment is refused by name.
mkdir -p "$work/tree/kit" "$work/tree/platform/include/velmora" "$work/tree/packaging"
cp -r "$source/kit/device" "$source/kit/raster" "$work/tree/kit/"
cp "$source/platform/include/velmora/seam.hpp" "$source/platform/include/velmora/graphics.hpp" "$work/tree/platform/include/velmora/"
sed -i 's|^}  // namespace velmora|inline void _gSquare(std::int16_t x, std::int16_t y) { memPutPixel(x, y, 1); }\n&|' \
  "$work/tree/kit/raster/lines.hpp"
routines "$work/tree" | grep -qx _gSquare || fail "the fixture's routine was not added"
if python3 "$source/packaging/kit_reference.py" "$work/tree" --strict 2>"$work/err"; then
  fail "a routine without a comment was taken"
fi
grep -q "lines.hpp: _gSquare" "$work/err" || fail "the refusal does not name the routine: $(cat "$work/err")"
echo "$count routines, each with its entry"
