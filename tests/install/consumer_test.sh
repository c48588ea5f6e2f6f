#!/bin/sh
# Builds the README's star.cpp outside the tree, as a student would (with the
# README's CMakeLists.txt, its g++ line, or FetchContent), and checks that it
# draws what the tree's own examples/student/star draws:
#   consumer_test.sh install PREFIX BUILD          install Velmora into PREFIX
#   consumer_test.sh find-package PREFIX SOURCE REFERENCE
#   consumer_test.sh pkg-config PREFIX SOURCE REFERENCE
#   consumer_test.sh fetch-content - SOURCE REFERENCE
#   consumer_test.sh velmora-new PREFIX SOURCE REFERENCE
# REFERENCE is the tree's build of star.
set -eu
mode=$1 prefix=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "$*"; exit 1; }

# The screen a program shows at its first key wait, as a snapshot.
first_screen() {  # program, output png
  rm -rf "$work/snap"
  printf x | VELMORA_DISPLAY=headless VELMORA_SPEED=max VELMORA_SNAPSHOTS="$work/snap" "$1" >/dev/null
  cp "$work/snap/0002.png" "$2"  # 0001 is the text screen before the switch
}

check_star() {  # the consumer's star, the tree's star
  first_screen "$2" "$work/expected.png"
  first_screen "$1" "$work/drawn.png"
  cmp -s "$work/expected.png" "$work/drawn.png" || fail "the student's star drew something else than the tree's"
  # Not a blank screen: the fan's leftmost line ends in the top left corner.
  if command -v identify >/dev/null; then
    corner=$(identify -format '%[pixel:p{0,0}]' "$work/drawn.png")
    blank=$(identify -format '%[pixel:p{319,199}]' "$work/drawn.png")
    [ "$corner" != "$blank" ] || fail "the star's screen is blank ($corner)"
  fi
}

# The first ```LANG block of the README that holds TEXT.
readme_block() {  # lang, text
  awk -v open="\`\`\`$1" -v text="$2" '
    $0 == open { inside = 1; block = ""; next }
    inside && $0 == "```" { inside = 0; if (index(block, text)) { printf "%s", block; exit } next }
    inside { block = block $0 "\n" }' "$source/README.md"
}

# A student's folder: the README's star.cpp and a CMakeLists.txt, if any.
student_folder() {  # CMakeLists.txt or nothing
  mkdir -p "$work/star"
  readme_block cpp "int main()" > "$work/star/star.cpp"
  [ -s "$work/star/star.cpp" ] || fail "no star.cpp in the README"
  if [ -n "${1:-}" ]; then cp "$1" "$work/star/CMakeLists.txt"; fi
}

case $mode in
install)
  rm -rf "$prefix"
  cmake --install "$3" --prefix "$prefix" >/dev/null
  # The include folder holds the kit and the seam (seam.hpp, graphics.hpp), nothing else.
  others=$(cd "$prefix/include/velmora" && find . -type f | grep -Ev '^\./kit/(device|raster)/[a-z_]+\.hpp$|^\./velmora/(seam|graphics)\.hpp$' || true)
  [ -z "$others" ] || fail "the include folder holds more than the kit: $others"
  [ -f "$prefix/include/velmora/kit/raster/raster.hpp" ] || fail "no kit/raster/raster.hpp installed"
  ;;
find-package)
  source=$3
  student_folder
  readme_block cmake "find_package(Velmora" > "$work/star/CMakeLists.txt"
  cmake -S "$work/star" -B "$work/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  check_star "$work/build/star" "$4"
  ;;
pkg-config)
  source=$3
  student_folder
  cd "$work/star"
  line=$(grep -m1 '^ *g++ .*pkg-config --cflags --libs velmora' "$source/README.md") || fail "no g++ line in the README"
  PKG_CONFIG_PATH="$prefix/lib/pkgconfig" sh -c "$line"
  check_star "$work/star/star" "$4"
  ;;
fetch-content)
  source=$3
  student_folder "$source/tests/install/fetch_consumer/CMakeLists.txt"
  cmake -S "$work/star" -B "$work/build" -DFETCHCONTENT_SOURCE_DIR_VELMORA="$source" \
    -DCMAKE_BUILD_TYPE=Release >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  # Velmora came as the kit and the platform: no tests, programs or install rules.
  total=$(cd "$work/build" && ctest -N | sed -n 's/^Total Tests: //p')
  [ "$total" = 0 ] || fail "the student's build configured $total tests"
  for dir in tests bench examples lessons packaging; do
    [ ! -d "$work/build/_deps/velmora-build/$dir" ] || fail "the student's build made Velmora's $dir"
  done
  for target in examples lessons star_tests kit_tests bench_kit_pixels; do
    if cmake --build "$work/build" --target help | grep -qx "\.\.\. $target"; then fail "the student's build has Velmora's $target"; fi
  done
  if grep -rqs --include=cmake_install.cmake 'file(INSTALL' "$work/build/_deps/velmora-build"; then
    fail "Velmora installs files as a subproject"
  fi
  cmake --build "$work/build" -j8 >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  check_star "$work/build/star" "$4"
  # The parent left recordings out: asking for one is refused up front.
  status=0
  (cd "$work" && printf x | VELMORA_DISPLAY=headless VELMORA_RECORD=star.gif "$work/build/star" >/dev/null 2>"$work/err") || status=$?
  [ "$status" = 2 ] || fail "a recording in a build without giflib ended with status $status"
  [ "$(wc -l < "$work/err")" = 1 ] && grep -q "cannot record" "$work/err" || fail "unclear refusal: $(cat "$work/err")"
  [ ! -e "$work/star.gif" ] || fail "a recording was written"
  ;;
velmora-new)
  source=$3
  new=$prefix/bin/velmora-new
  "$new" --help | grep -q "usage: velmora-new FOLDER" || fail "velmora-new --help does not say how to use it"
  status=0; "$new" >/dev/null 2>&1 || status=$?
  [ "$status" = 2 ] || fail "velmora-new without a folder ended with status $status"
  # The project, made where a student would (outside the tree), is the
  # template of the tree.
  (cd "$work" && "$new" mystar) >"$work/said" || fail "velmora-new failed: $(cat "$work/said")"
  for f in star.cpp CMakeLists.txt README.md; do
    cmp -s "$work/mystar/$f" "$source/examples/student/$f" || fail "velmora-new's $f is not the tree's template"
  done
  grep -q "find_package(Velmora" "$work/mystar/CMakeLists.txt" || fail "the project does not find Velmora"
  # A folder that holds something is left alone.
  status=0; (cd "$work" && "$new" mystar) >/dev/null 2>"$work/err" || status=$?
  [ "$status" = 2 ] && [ "$(wc -l < "$work/err")" = 1 ] || fail "velmora-new into a full folder: status $status, $(cat "$work/err")"
  cmp -s "$work/mystar/README.md" "$source/examples/student/README.md" || fail "velmora-new wrote into a full folder"
  # The README's commands in order, as the student pastes them (the blocks
  # after a "not run" line are left out), with the prefix Velmora is in.
  awk '/^<!-- not run:/ { skip = 1; next }
       /^    / { if (!skip) print substr($0, 5); next }
       /^[ \t]*$/ { next }
       { skip = 0 }' "$work/mystar/README.md" |
    sed "s|^cmake -S . -B build\$|& -DCMAKE_PREFIX_PATH='$prefix'|" > "$work/readme.sh"
  grep -q "VELMORA_TRACE=steps.csv" "$work/readme.sh" || fail "the project's README runs no step table"
  grep -q "^velmora-check " "$work/readme.sh" || fail "the project's README checks no table"
  (cd "$work/mystar" && PATH="$prefix/bin:$PATH" sh -e "$work/readme.sh") >"$work/log" 2>&1 || { cat "$work/readme.sh" "$work/log"; fail "the project's README did not run as written"; }
  # Headless, the project draws the star byte for byte as the tree's does,
  # and the README's step table has the lines' pixels.
  first_screen "$4" "$work/expected.png"
  cmp -s "$work/expected.png" "$work/mystar/shots/0002.png" || fail "the project's star drew something else than the tree's"
  [ "$(grep -c ',_gLineBres,' "$work/mystar/steps.csv")" -gt 1000 ] || fail "the project's step table has not the lines"
  cmp -s "$work/mystar/steps.csv" "$work/mystar/star-reference.csv" || fail "the README's reference table is not the run's"
  ;;
*) fail "unknown mode $mode" ;;
esac
echo "$mode: the student's star draws as the tree's does"
