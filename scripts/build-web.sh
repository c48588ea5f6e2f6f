#!/usr/bin/env bash
# Builds the browser edition: a static site in build-web/site/ with a page for
# each of examples, examples-green, lessons and playground. Each program is built twice:
# for JSPI (the browser suspends WebAssembly at a wait) and with Asyncify (the
# compiler rewrites the code to unwind at a wait) for browsers without JSPI;
# the page picks one. Any static server will do:
#   python3 -m http.server -d build-web/site
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
site=$out/site
page=$root/platform/front/browser/page
"$root/scripts/install-web-deps.sh"
programs=(examples examples-green lessons playground)
# Debian's emscripten runs its JavaScript tools with Debian's node modules; a
# node from elsewhere does not look there by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

for suspend in jspi asyncify; do
  # Asyncify's rewritten code is larger: that build is made for size, and
  # optimised across files at the link (the browsers that need it download
  # it; those with JSPI take the other).
  size=()
  [ $suspend = asyncify ] && size=("-DCMAKE_CXX_FLAGS_RELEASE=-Oz -DNDEBUG -flto" "-DCMAKE_EXE_LINKER_FLAGS_RELEASE=-Oz -flto")
  emcmake cmake -S "$root" -B "$out/$suspend" -DCMAKE_BUILD_TYPE=Release -DVELMORA_WEB_SUSPEND=$suspend "${size[@]}" \
    -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_INSTALL=OFF -DVELMORA_WINDOW=OFF \
    -DVELMORA_PNG=OFF -DVELMORA_GIF=OFF >/dev/null
  cmake --build "$out/$suspend" -j"$(nproc)" --target "${programs[@]}"
done

rm -rf "$site"
mkdir -p "$site"
for suspend in jspi asyncify; do
  mkdir -p "$site/$suspend"
  for p in "${programs[@]}"; do
    case $p in lessons|playground) dir=$out/$suspend/$p ;; *) dir=$out/$suspend/examples ;; esac
    cp "$dir/$p.js" "$dir/$p.wasm" "$site/$suspend/"
    [ -f "$dir/$p.data" ] && cp "$dir/$p.data" "$site/$suspend/"
  done
done
cp "$page/velmora-page.js" "$page/webm-duration.js" "$page/velmora.css" "$page/index.html" "$site/"
# The kit's reference, from the headers' comments, as velmora-kit(3) has it.
version=$(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
python3 "$root/packaging/kit_reference.py" "$root" --version "$version" --html "$site/kit.html"
declare -A titles=([examples]="Examples" [examples-green]="Examples (green)" [lessons]="Lessons" [playground]="Playground")
for p in "${programs[@]}"; do
  sed -e "s/@PROGRAM@/$p/g" -e "s/@TITLE@/${titles[$p]}/g" "$page/program.html" >"$site/$p.html"
done
echo "velmora: the site is in $site (try: python3 -m http.server -d $site)"
