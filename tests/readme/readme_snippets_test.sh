#!/bin/sh
# Runs every shell snippet of the README, each in a fresh folder of its own
# in which `build` is the build under test: the indented blocks, and fenced
# ones marked sh, bash or shell. A block right after a line
#   <!-- not run: why -->
# is left out (one that starts an interactive program, say). Headless, with
# no terminal on standard input, so that no window or terminal screen opens.
#   readme_snippets_test.sh SOURCE-FOLDER BUILD-FOLDER
set -eu
source=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One file a snippet, named by its first line in the README.
awk -v out="$work" '
  function finish() { if (file != "") close(file); file = "" }
  function start(skip) {
    finish()
    if (!skip) { file = sprintf("%s/snippet-%04d.sh", out, NR); n++ }
  }
  /^<!-- not run:/ { skipNext = 1; next }
  fenced {
    if ($0 ~ /^```/) { fenced = 0; finish(); skipNext = 0; next }
    if (file != "") print > file
    next
  }
  /^```/ {
    lang = substr($0, 4)
    fenced = 1
    start(skipNext || !(lang == "sh" || lang == "bash" || lang == "shell"))
    next
  }
  /^    / && (prevBlank || inBlock) {
    if (!inBlock) { start(skipNext); inBlock = 1 }
    if (file != "") print substr($0, 5) > file
    next
  }
  {
    if (inBlock) { inBlock = 0; finish(); skipNext = 0 }
    prevBlank = ($0 ~ /^[ \t]*$/)
    if (!prevBlank && $0 !~ /^<!--/) skipNext = 0
  }
  END { finish(); print n + 0 > (out "/count") }
' "$source/README.md"

count=$(cat "$work/count")
[ "$count" -ge 3 ] || { echo "only $count snippets found in the README"; exit 1; }
failed=0
for snippet in "$work"/snippet-*.sh; do
  line=$(basename "$snippet" .sh | sed 's/snippet-0*//')
  dir="$work/run-$line"
  mkdir -p "$dir"
  ln -s "$build" "$dir/build"
  if (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY VELMORA_DISPLAY=headless \
        timeout 300 bash -e "$snippet" </dev/null >"$dir/out" 2>&1); then
    echo "ok: README line $line"
  else
    echo "FAILED: README line $line:"
    sed 's/^/    /' "$snippet"
    echo "  said:"
    tail -n 20 "$dir/out" | sed 's/^/    /'
    failed=1
  fi
done
exit $failed
