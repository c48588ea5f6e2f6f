#!/bin/sh
# Installs into a temporary prefix and makes a Debian package, then runs the
# installed programs headless from there, as a user would, and checks what
# surrounds them: names, desktop entries, icons, manual pages, pictures.
#   install_test.sh BUILD BUILD_TYPE MAINTAINER
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=$1 build_type=$2 maintainer=$3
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
  # The checker, installed with them, on a table one of them wrote.
  printf 'keys 1\\nxxx10\\n\n' > "$work/lines.script"
  VELMORA_INPUT="$work/lines.script" VELMORA_SPEED=max VELMORA_TRACE="$work/steps.csv" "$bin/velmora-examples" \
    >/dev/null 2>&1
  "$bin/velmora-check" "$work/steps.csv" "$work/steps.csv" | grep -q "the same .* writes" ||
    fail "velmora-check did not find a table the same as itself"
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
runtime=$(ls "$work"/pkg/velmora_*.deb) dev=$(ls "$work"/pkg/velmora-dev_*.deb)
[ "$(ls "$work"/pkg/*.deb | wc -l)" = 2 ] || fail "cpack made $(ls "$work"/pkg/*.deb) rather than velmora and velmora-dev"
dpkg-deb -x "$runtime" "$work/root"
check_programs "$work/root/usr"
for p in bin/velmora-examples bin/velmora-examples-green bin/velmora-playground libexec/velmora/lessons; do
  ! has_symbols "$work/root/usr/$p" || fail "the package's $p is not stripped"
done
# The runtime package holds no development files, the development package
# no programs.
dpkg-deb -x "$dev" "$work/dev"
for f in include/velmora/kit/raster/raster.hpp share/man/man3/velmora-kit.3.gz bin/velmora-new \
         share/man/man1/velmora-new.1.gz share/velmora/starter/star.cpp; do
  [ -f "$work/dev/usr/$f" ] || fail "velmora-dev has no $f"
  [ ! -e "$work/root/usr/$f" ] || fail "velmora holds $f"
done
for f in velmora.pc cmake/Velmora/VelmoraConfig.cmake libvelmora_platform.a; do
  [ -n "$(find "$work/dev/usr/lib" -path "*/$f")" ] || fail "velmora-dev has no $f"
  [ -z "$(find "$work/root/usr" -path "*/$f")" ] || fail "velmora holds $f"
done
[ -z "$(find "$work/dev/usr" -path "*/libexec/*" -o -name "*.desktop" -o -path "*/bin/velmora-examples")" ] ||
  fail "velmora-dev holds programs"
# What Debian asks of each package: a copyright file, a compressed changelog
# of this version (gzip -9n: no name or time stamp), a description of more
# than its first line, the maintainer the build was given; the runtime
# package's dependencies from what its programs link, and no compiler.
for deb in "$runtime" "$dev"; do
  name=$(dpkg-deb -f "$deb" Package) version=$(dpkg-deb -f "$deb" Version)
  dir=$work/x-$name
  dpkg-deb -x "$deb" "$dir"
  head -1 "$dir/usr/share/doc/$name/copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ||
    fail "$name has no machine-readable copyright file"
  log=$dir/usr/share/doc/$name/changelog.Debian.gz
  zcat "$log" | head -1 | grep -q "^velmora ($version) " || fail "$name's changelog is not of version $version"
  [ "$(od -An -tx1 -j4 -N4 "$log" | tr -d ' ')" = 00000000 ] || fail "$name's changelog carries a time stamp"
  [ "$(dpkg-deb -f "$deb" Description | wc -l)" -ge 4 ] || fail "$name has no extended description"
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "$maintainer" ] || fail "$name's maintainer is $(dpkg-deb -f "$deb" Maintainer), not $maintainer"
done
depends=$(dpkg-deb -f "$runtime" Depends)
echo "$depends" | grep -q "libc6 (>=" || fail "velmora's dependencies do not come from what it links: $depends"
for field in Depends Recommends; do
  if dpkg-deb -f "$runtime" $field | tr ',|' '\n\n' | grep -Eq '^ *(g\+\+|gcc|clang|cpp|c\+\+-compiler|[a-z0-9.+-]*-dev)( |$)'; then
    fail "velmora $field a compiler or development files: $(dpkg-deb -f "$runtime" $field)"
  fi
done
# Desktop entries with no error, warning or hint.
if command -v desktop-file-validate >/dev/null; then
  for desktop in "$work"/root/usr/share/applications/*.desktop; do
    said=$(desktop-file-validate "$desktop" 2>&1) || true
    [ -z "$said" ] || fail "desktop-file-validate: $said"
  done
fi
# lintian: no error, and only the warnings listed (with why) in
# lintian-warnings.txt.
if command -v lintian >/dev/null; then
  lintian "$runtime" "$dev" >"$work/lintian" 2>/dev/null || true
  grep -v '^#' "$here/lintian-warnings.txt" | sed '/^$/d' > "$work/allowed"
  unexpected=$(grep -E '^[EW]: ' "$work/lintian" | awk '{ print $3 }' | grep -vxF -f "$work/allowed" || true)
  [ -z "$unexpected" ] || { cat "$work/lintian"; fail "lintian: $unexpected"; }
else
  echo "lintian is not installed: the packages were not checked by it"
fi
echo "installed programs run"
