#!/usr/bin/env bash
# The browser test: builds the web site into this preset's binary folder (BIN/web-site, only what
# changed) and plays it in headless chromium through playwright-core, which `scripts/deps test`
# installs into build/npm. Screenshots and figures go to BIN/browser-test (set
# CUBEFALL_SCREENSHOTS=docs to refresh the committed screenshots).
# Usage: run.sh BIN [ICON_TOOL]   (ICON_TOOL: this build's cubefall_icons; empty builds one)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
bin=$1 icons=${2:-}
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds its JavaScript helpers there
for tool in em++ chromium node python3; do
  command -v "$tool" >/dev/null || { echo "browser test: '$tool' is missing (scripts/deps test web installs it)"; exit 1; }
done
npm=$root/build/npm
want=$(node -p "require('$here/package.json').dependencies['playwright-core']")
have=$(node -p "try { require('$npm/node_modules/playwright-core/package.json').version } catch (e) { '' }")
if [ "$have" != "$want" ]; then
  echo "browser test: playwright-core $want is not in $npm (found '${have:-none}'); run: scripts/deps test"
  exit 1
fi
out=$bin/browser-test
web=$bin/web-site
mkdir -p "$out"
log=$out/build.log
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
if ! { cmake -S "$root" -B "$web" -DCMAKE_TOOLCHAIN_FILE=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake \
         -DCMAKE_BUILD_TYPE=MinSizeRel -DCUBEFALL_WERROR=OFF -DCUBEFALL_ICON_TOOL="$icons" &&
       cmake --build "$web" --target cubefall_site -j "$jobs"; } >"$log" 2>&1; then
  tail -n 60 "$log"
  echo "browser test: the web build failed (whole log: $log)"
  exit 1
fi
exec node "$here/browser_test.mjs" --site "$web/site" --web "$root/web" --deps "$npm" \
  --out "${CUBEFALL_SCREENSHOTS:-$out}" --work "$out" --figures "$out/figures.json"
