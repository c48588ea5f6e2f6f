#!/usr/bin/env bash
# Makes the Debian packages velmora and velmora-dev as Debian builds them: a
# Release build for /usr (the library in lib/<multiarch>) with the compiler
# and linker flags of dpkg-buildflags (hardening included), then cpack, then
# lintian when it is installed. The packages land in build-deb/packages/.
#   make-packages.sh [MAINTAINER]   e.g. "Ada Teacher <ada@school.example>"
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-deb
"$root/scripts/install-deps.sh" run
command -v dpkg-buildflags >/dev/null || { echo "make-packages.sh: needs dpkg-dev (dpkg-buildflags, dpkg-shlibdeps)" >&2; exit 2; }
maintainer=()
[ $# -eq 0 ] || maintainer=(-DVELMORA_MAINTAINER="$1")
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF "${maintainer[@]}" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$out" -j"$(nproc)"
rm -rf "$out/packages"
(cd "$out" && cpack -G DEB -B "$out/packages" >/dev/null)
rm -rf "$out/packages/_CPack_Packages"
ls "$out"/packages/*.deb
if command -v lintian >/dev/null; then
  lintian "$out"/packages/*.deb || true
fi
