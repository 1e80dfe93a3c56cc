#!/usr/bin/env bash
# What the compiler reads: the preprocessed size (lines, as `g++ -E -P` gives them) of each
# engine header that game code includes, with how many game files include it, then the total
# over every .cpp file in src/ (each file with everything it includes).
#   tools/header_sizes.sh [CXX]   (g++ by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cxx=${1:-g++}
cd "$root/src"
game='core persistence startup enemies playfield weapons player upgrades ui scenes'
size() { echo "#include \"$1\"" | "$cxx" -std=c++20 -I. $(pkg-config --cflags-only-I nlohmann_json 2>/dev/null) -x c++ -E -P - | wc -l; }

printf '%8s %6s  %s\n' lines files header
# shellcheck disable=SC2086
grep -rhoE '^#include "platform/[^"]+"' $game | sort | uniq -c | sort -rn |
  while read -r n inc; do
    h=${inc#\#include \"}
    h=${h%\"}
    printf '%8d %6d  %s\n' "$(size "$h")" "$n" "$h"
  done

total=$(find . -name '*.cpp' -not -path './platform/web/*' -not -path './app/web/*' -print0 |
  xargs -0 -P "$(nproc)" -I{} sh -c "$cxx -std=c++20 -I. \$(pkg-config --cflags sdl2 2>/dev/null) -E -P {} 2>/dev/null | wc -l" |
  awk '{t += $1} END {print t}')
echo "src/ (every .cpp but the browser's, preprocessed): $total lines"
echo "the engine's face, platform/platform.h: $(size platform/platform.h) lines"
