#!/usr/bin/env bash
# Software drawing against older commits in one run: builds this tree's bench/draw_bench.cpp
# against each commit's sources (release, only what the benchmark needs), then runs the programs
# in turn, `reps` times each, and prints the median of each benchmark with the ratios.
#
#   bench/draw_peer.sh COMMIT[,COMMIT...] [reps] [benchmark filter]
#
# Needs this tree's release build (cmake --preset release && cmake --build --preset release --target benches).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commits=${1:?usage: bench/draw_peer.sh COMMIT[,COMMIT...] [reps] [filter]}
reps=${2:-5}
filter=${3:-BM_ExecuteSoftware}
ours="$root/build/release/draw_bench"
[ -x "$ours" ] || { echo "draw_peer: build this tree first (cmake --build --preset release --target benches)"; exit 1; }
command -v jq >/dev/null || { echo "draw_peer: jq is missing"; exit 1; }

programs=() names=()
IFS=, read -r -a list <<<"$commits"
for commit in "${list[@]}"; do
  sha=$(git -C "$root" rev-parse --short "$commit")
  peer="$root/build/peer/$sha"
  if [ ! -x "$peer/build/draw_bench" ]; then
    rm -rf "$peer/src"
    mkdir -p "$peer/src"
    git -C "$root" archive "$sha" | tar -x -C "$peer/src"
    cp "$root/bench/draw_bench.cpp" "$root/bench/crowd_scene.h" "$peer/src/bench/"
    cp -r "$root/bench/crowd" "$peer/src/bench/"
    echo "draw_peer: building the benchmark at $sha (log: $peer/build.log)"
    { cmake -S "$peer/src" -B "$peer/build" -DCMAKE_BUILD_TYPE=Release -DCUBEFALL_TESTS=OFF &&
        cmake --build "$peer/build" --target draw_bench -j4; } >"$peer/build.log" 2>&1 ||
      { tail -n 30 "$peer/build.log"; exit 1; }
  fi
  programs+=("$peer/build/draw_bench")
  names+=("$sha")
done
programs+=("$ours")
names+=("this tree")

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((i = 0; i < reps; ++i)); do
  for k in "${!programs[@]}"; do
    "${programs[$k]}" --benchmark_filter="$filter" --benchmark_format=json >"$out/$k-$i.json" 2>/dev/null
  done
done

# Per benchmark: commands and median milliseconds of each program, then this tree's time
# divided by each older one's.
files=()
for k in "${!programs[@]}"; do
  for ((i = 0; i < reps; ++i)); do files+=("$out/$k-$i.json"); done
done
names_json=$(printf '%s\n' "${names[@]}" | jq -R . | jq -s .)
jq -rs --argjson reps "$reps" --argjson names "$names_json" '
  def med: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def ms: if .time_unit == "us" then .real_time / 1000 elif .time_unit == "ns" then .real_time / 1e6 else .real_time end;
  ($names | length) as $n
  | [range(0; $n) as $k | .[$k * $reps:($k + 1) * $reps] | map(.benchmarks[]) | group_by(.name)] as $by
  | (["benchmark", "bullets"] + [$names[] | "cmds " + .] + [$names[] | "ms " + .]
     + [$names[:-1][] | "ratio to " + .]),
    ( [range(0; $by[0] | length)] [] as $b
      | [range(0; $n) as $k | $by[$k][$b]] as $rows
      | [$rows[] | map(ms) | med] as $t
      | [$rows[0][0].name, ($rows[-1][0].bullets | floor)] + [$rows[] | .[0].commands | floor]
        + [$t[] | . * 100 | round / 100] + [$t[:-1][] as $p | $t[-1] / $p * 1000 | round / 1000] )
  | @tsv' "${files[@]}" | column -t -s $'\t'
