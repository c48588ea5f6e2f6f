#!/bin/sh
# Builds the README's star.cpp outside the tree, as a student would (with the
# README's CMakeLists.txt, its g++ line, or FetchContent), and checks that it
# draws what the tree's own examples/student/star draws:
#   consumer_test.sh install PREFIX BUILD          install Velmora into PREFIX
#   consumer_test.sh find-package PREFIX SOURCE REFERENCE
#   consumer_test.sh pkg-config PREFIX SOURCE REFERENCE
#   consumer_test.sh fetch-content - SOURCE REFERENCE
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
*) fail "unknown mode $mode" ;;
esac
echo "$mode: the student's star draws as the tree's does"
