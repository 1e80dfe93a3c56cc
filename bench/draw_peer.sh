#!/usr/bin/env bash
# Software drawing against an older commit in one run: builds this tree's bench/draw_bench.cpp
# against that commit's sources (release, only what the benchmark needs), then runs the two
# programs in turn, `reps` times each, and prints the median of each benchmark with the ratio.
#
#   bench/draw_peer.sh COMMIT [reps] [benchmark filter]
#
# Needs this tree's release build (cmake --preset release && cmake --build --preset release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:?usage: bench/draw_peer.sh COMMIT [reps] [filter]}
reps=${2:-5}
filter=${3:-BM_ExecuteSoftware}
ours="$root/build/release/draw_bench"
[ -x "$ours" ] || { echo "draw_peer: build this tree first (cmake --build --preset release)"; exit 1; }
command -v jq >/dev/null || { echo "draw_peer: jq is missing"; exit 1; }

sha=$(git -C "$root" rev-parse --short "$commit")
peer="$root/build/peer/$sha"
if [ ! -x "$peer/build/draw_bench" ]; then
  rm -rf "$peer/src"
  mkdir -p "$peer/src"
  git -C "$root" archive "$sha" | tar -x -C "$peer/src"
  cp "$root/bench/draw_bench.cpp" "$peer/src/bench/draw_bench.cpp"
  echo "draw_peer: building the benchmark at $sha (log: $peer/build.log)"
  { cmake -S "$peer/src" -B "$peer/build" -DCMAKE_BUILD_TYPE=Release -DCUBEFALL_TESTS=OFF &&
      cmake --build "$peer/build" --target draw_bench -j4; } >"$peer/build.log" 2>&1 ||
    { tail -n 30 "$peer/build.log"; exit 1; }
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for ((i = 0; i < reps; ++i)); do
  "$peer/build/draw_bench" --benchmark_filter="$filter" --benchmark_format=json >"$out/peer-$i.json" 2>/dev/null
  "$ours" --benchmark_filter="$filter" --benchmark_format=json >"$out/ours-$i.json" 2>/dev/null
done

# name, commands, bullets, median milliseconds per side
jq -rs --argjson reps "$reps" '
  def med: sort | if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
  def ms: if .time_unit == "us" then .real_time / 1000 elif .time_unit == "ns" then .real_time / 1e6 else .real_time end;
  (.[:$reps] | map(.benchmarks[]) | group_by(.name)) as $p
  | (.[$reps:] | map(.benchmarks[]) | group_by(.name)) as $o
  | ["benchmark", "commands before", "commands after", "bullets", "before ms", "after ms", "after/before"],
    ( [$p, $o] | transpose[] | . as [$a, $b]
      | ($a | map(ms) | med) as $pa | ($b | map(ms) | med) as $ob
      | [$a[0].name, ($a[0].commands | floor), ($b[0].commands | floor), ($b[0].bullets | floor),
         ($pa * 100 | round / 100), ($ob * 100 | round / 100), ($ob / $pa * 1000 | round / 1000)] )
  | @tsv' "$out"/peer-*.json "$out"/ours-*.json | column -t -s $'\t'
