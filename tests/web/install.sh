#!/usr/bin/env bash
# Installs playwright-core (from the npm registry, pinned in package.json) into build/web-test.
# It uses the chromium on PATH; no browser is downloaded. Prints the folder holding node_modules.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
deps="$root/build/web-test"
if ! command -v npm >/dev/null; then
  # Debian's nodejs comes without npm (a Node.js from elsewhere brings its own).
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends npm >&2
  else
    echo "npm is missing: apt-get install npm" >&2
    exit 1
  fi
fi
mkdir -p "$deps"
want=$(node -p "require('$here/package.json').dependencies['playwright-core']")
have=$(node -p "try { require('$deps/node_modules/playwright-core/package.json').version } catch (e) { '' }")
if [ "$have" != "$want" ]; then
  cp "$here/package.json" "$deps/package.json"
  (cd "$deps" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --no-package-lock \
     --loglevel=error >&2)
fi
echo "$deps"
