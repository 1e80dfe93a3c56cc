#!/usr/bin/env bash
# The browser test: builds the web bundle (build/web, only what changed), installs playwright-core
# and plays the game by touch in headless chromium. Screenshots and figures go to build/web-test
# (set CUBEFALL_SCREENSHOTS=docs to refresh the committed screenshots).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
export NODE_PATH=/usr/share/nodejs
for tool in em++ chromium node; do
  command -v "$tool" >/dev/null || { echo "browser test: '$tool' is missing (scripts/deps installs it)"; exit 1; }
done
cd "$root"
mkdir -p build/web-test
log=build/web-test/build.log
if ! { cmake --preset web && cmake --build --preset web -j "$(nproc)"; } >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "browser test: the web build failed (whole log: $log)"
  exit 1
fi
deps=$("$here/install.sh")
exec node "$here/browser_test.mjs" --site "$root/build/web/site" --deps "$deps" \
  --out "${CUBEFALL_SCREENSHOTS:-$root/build/web-test}" --figures "$root/build/web-test/figures.json"
