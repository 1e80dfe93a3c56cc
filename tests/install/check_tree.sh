# Shared checks of an installed tree; sourced by the install and package tests.
# check_tree ROOT BIN: the program at BIN finds its data under ROOT and plays one level.
fail=0
bad() { echo "FAIL: $*"; fail=1; }

check_tree() {
  local root=$1 bin=$2 out
  # Nothing from this build or its environment may lead the program to its files.
  out=$(cd / && env -u CUBEFALL_FONT_PATH "$bin" --version 2>&1) || bad "--version failed: $out"
  grep -q '^cubefall [0-9]' <<<"$out" || bad "--version does not print the version: $out"
  local data
  data=$(sed -n 's/^level data: //p' <<<"$out")
  case "$data" in
    "$root"/*) [ -f "$data/level.json" ] || bad "the data folder $data has no level.json" ;;
    *) bad "the program reads its data from '$data', not from inside $root" ;;
  esac
  out=$(cd / && env -u CUBEFALL_FONT_PATH HOME="$root/home" "$bin" simulate --levels 1 --seed 3 2>&1) ||
    bad "simulate --levels 1 failed: $out"
  grep -q '^total: 1 level' <<<"$out" || bad "simulate printed no total: $out"
}
