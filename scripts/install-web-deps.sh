#!/usr/bin/env bash
# Installs what the browser edition needs: the WebAssembly compiler
# (emscripten) to build the site, and with --for-tests also Chromium, Firefox
# and the pinned node modules (tests/browser/package-lock.json) that drive them.
# Debian packages and the npm registry only. Installs only what is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
for_tests=
[ "${1:-}" = --for-tests ] && for_tests=1

need=()
command -v emcmake >/dev/null || need+=(emscripten)
if [ -n "$for_tests" ]; then
  command -v chromium >/dev/null || need+=(chromium)
  command -v firefox-esr >/dev/null || need+=(firefox-esr)
  command -v npm >/dev/null || need+=(npm)
fi
if [ ${#need[@]} -gt 0 ]; then
  sudo=
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi
if [ -n "$for_tests" ]; then
  cd "$root/tests/browser"
  # npm ci starts afresh from the lock file; once is enough for each lock.
  if ! cmp -s package-lock.json node_modules/.velmora-installed-lock 2>/dev/null; then
    npm ci --no-audit --no-fund --loglevel=error
    cp package-lock.json node_modules/.velmora-installed-lock
  fi
fi
