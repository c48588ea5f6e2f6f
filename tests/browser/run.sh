#!/usr/bin/env bash
# The browser tests: installs what they need (emscripten, Chromium, the pinned
# node modules), builds the site, checks what Asyncify rewrites and the pages'
# sizes, and runs the site in headless Chromium against the native programs of
# NATIVE_BUILD, in Firefox, then with the keyboard alone and axe-core.
#   tests/browser/run.sh NATIVE_BUILD
# Exits 77 (skipped) only when Chromium cannot start here.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
native=$(cd "${1:?the native build folder}" && pwd)
"$root/scripts/install-web-deps.sh" --for-tests
"$root/scripts/build-web.sh" >/dev/null
cd "$here"
node asyncify_test.mjs "$root/build-web/site" "$root"
node site_test.mjs "$root/build-web/site" "$native" "$root"
node firefox_test.mjs "$root/build-web/site"
exec node access_test.mjs "$root/build-web/site" "$root"
