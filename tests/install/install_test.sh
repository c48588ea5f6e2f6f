#!/bin/sh
# Installs into a temporary prefix and makes a Debian package, then runs the
# installed programs headless from there, as a user would, and checks what
# surrounds them: names, desktop entries, icons, manual pages, pictures.
#   install_test.sh BUILD [BUILD_TYPE]
set -eu
build=$1 build_type=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
programs="velmora-examples velmora-examples-green velmora-lessons velmora-playground"

fail() { echo "$*"; exit 1; }

# Whether an ELF file still has its symbol table.
has_symbols() { readelf -S "$1" | grep -q '\.symtab'; }

check_programs() {  # installed root (holding bin/, share/, ...)
  root=$1 bin=$1/bin
  # Only Velmora's own names in the system's bin.
  for f in "$bin"/*; do
    case $(basename "$f") in velmora-*) ;; *) fail "bin holds $(basename "$f")" ;; esac
  done
  out=$(printf '10\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max "$bin/velmora-examples")
  echo "$out" | grep -q "What is your choice?" || fail "velmora-examples did not show its menu"
  printf '10\n' | VELMORA_DISPLAY=headless VELMORA_SPEED=max "$bin/velmora-examples-green" >/dev/null
  # The playground draws the textbook's line: eleven rows in its step table.
  printf 'wait 100\n' > "$work/script"
  VELMORA_INPUT="$work/script" VELMORA_TRACE="$work/t.csv" "$bin/velmora-playground" line 20 10 30 18 2>/dev/null
  [ "$(grep -c ',_gLineBres,' "$work/t.csv")" = 11 ] || fail "velmora-playground did not draw the line"
  # The launcher starts the lesson browser among its lessons: a click on the
  # first topic pages basic1.dat.
  printf 'wait 100\nmove 200 100\ndown\nwait 100\nup\nkeys x\n' > "$work/script"
  mkdir -p "$work/snap"
  (cd / && VELMORA_INPUT="$work/script" VELMORA_SNAPSHOTS="$work/snap" "$bin/velmora-lessons" >/dev/null)
  cat "$work"/snap/*.txt | grep -qi "pixel" || fail "the lessons were not found"
  rm -rf "$work/snap"
  # The user's relative paths are the user's: taken from the folder the
  # launcher was started in, never from the lessons it runs among.
  mkdir -p "$work/own"
  cp "$work/script" "$work/own/my.script"
  (cd "$work/own" && VELMORA_INPUT=my.script VELMORA_SNAPSHOTS=sn VELMORA_TRACE=t.csv VELMORA_RECORD=r.gif \
    "$bin/velmora-lessons" >/dev/null 2>"$work/own.err") || fail "velmora-lessons refused: $(cat "$work/own.err")"
  for f in sn/0001.png t.csv r.gif; do [ -s "$work/own/$f" ] || fail "velmora-lessons wrote no $f in the user's folder"; done
  grep -q "recording the screen to $(cd "$work/own" && pwd)/r.gif" "$work/own.err" ||
    fail "the recording was not named whole: $(cat "$work/own.err")"
  for f in sn t.csv r.gif; do [ ! -e "$root/share/velmora/lessons/$f" ] || fail "$f was written among the lessons"; done
  rm -rf "$work/own" "$work/own.err"
  # Screenshots and recordings follow the user, not the lessons: the launcher
  # runs the browser among them and says where it was started. A stand-in
  # browser, beside a copy of the launcher, tells what it was given.
  fake=$work/fake
  program=$(sed -n 's|^program="\$here/\(.*\)"$|\1|p' "$bin/velmora-lessons")
  lessons=$(sed -n 's|^cd "\$here/\(.*\)" .*|\1|p' "$bin/velmora-lessons")
  mkdir -p "$fake/bin" "$(dirname "$fake/bin/$program")" "$fake/bin/$lessons" "$work/user"
  cp "$bin/velmora-lessons" "$fake/bin/"
  printf '#!/bin/sh\necho "$VELMORA_LAUNCHED_FROM|$(pwd)"\n' > "$fake/bin/$program"
  chmod +x "$fake/bin/$program"
  said=$(cd "$work/user" && env -u VELMORA_LAUNCHED_FROM "$fake/bin/velmora-lessons")
  [ "$said" = "$(cd "$work/user" && pwd)|$(cd "$fake/bin/$lessons" && pwd)" ] ||
    fail "the launcher passed '$said', not where it was started and the lessons"
  for p in $programs; do
    desktop=$root/share/applications/$p.desktop
    grep -qx "Exec=$p" "$desktop" || fail "$desktop does not start $p"
    icon=$(sed -n 's/^Icon=//p' "$desktop")
    [ -s "$root/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no icon $icon for $p"
    page=$root/share/man/man1/$p.1.gz
    if command -v man >/dev/null; then man -l "$page" 2>/dev/null; else zcat "$page"; fi |
      grep -q VELMORA_SNAPSHOTS || fail "no manual page for $p"
  done
  # The README's pictures are where its links point.
  doc=$root/share/doc/velmora
  for picture in $(grep -o 'docs/pictures/[a-z0-9-]*\.[a-z]*' "$doc/README.md" | sort -u); do
    [ -s "$doc/$picture" ] || fail "the README's $picture is not installed"
  done
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
check_programs "$work/prefix"
if [ "$build_type" = Release ]; then
  for p in velmora-examples velmora-examples-green velmora-playground; do
    ! has_symbols "$work/prefix/bin/$p" || fail "$p is installed unstripped from a Release build"
  done
fi

(cd "$build" && cpack -G DEB -B "$work/pkg" >/dev/null)
deb=$(ls "$work"/pkg/*.deb)
dpkg-deb --info "$deb" | grep -q "Package: velmora"
dpkg-deb -x "$deb" "$work/root"
check_programs "$work/root/usr"
for p in bin/velmora-examples bin/velmora-examples-green bin/velmora-playground libexec/velmora/lessons; do
  ! has_symbols "$work/root/usr/$p" || fail "the package's $p is not stripped"
done
echo "installed programs run"
