#!/bin/bash
# The layer check must fail on a bad include: one is planted in a copy of the source tree for
# each rule, and the check has to name the file.
#   planted_test.sh CHECK SRC_DIR
set -u
check=${1:?} src=${2:?}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# plant FILE LINE: FILE (under src/) with LINE must be refused.
plant() {
  rm -rf "$tmp/src"
  cp -r "$src" "$tmp/src"
  mkdir -p "$(dirname "$tmp/src/$1")"
  printf '%s\n' "$2" >"$tmp/src/$1"
  if out=$("$check" "$tmp/src" 2>&1); then
    echo "FAIL: the check let '$2' in $1 through"
    fail=1
  elif ! grep -q "^$1: " <<<"$out"; then
    echo "FAIL: the check refused the tree but did not name $1:"
    echo "$out"
    fail=1
  fi
}

"$check" "$src" >/dev/null || { echo "FAIL: the tree as it stands does not pass"; "$check" "$src"; exit 1; }
plant platform/planted.cpp '#include "enemies/cube.h"'
plant platform/headless/planted.cpp '#include "scenes/runtime.h"'
plant platform/planted.h '#include "platform/sdl/sdl_window.h"'
plant platform/planted2.cpp '#include <SDL2/SDL.h>'
plant weapons/planted.cpp '#include "platform/sdl/offscreen.h"'
plant ui/planted.cpp '#include <emscripten/emscripten.h>'
plant core/planted.cpp '#include "scenes/game_scene.h"'
plant scenes/planted.cpp '#include "platform/headless/headless.h"'
plant app/planted.cpp '#include "player/ship_movement.h"'
plant app/sim/planted.cpp '#include "upgrades/grades_in_game.h"'
[ $fail = 0 ] && echo "layers: every planted include was refused"
exit $fail
