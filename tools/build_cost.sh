#!/usr/bin/env bash
# The CPU a clean build costs (user+sys seconds, -j4; the release preset unless -p), for several commits. The machine is
# shared, so the builds take turns: each round builds every tree from scratch, one after another,
# the order reversed every other round (A B, B A, ...), and each round's ratios compare builds
# that ran minutes apart. Prints every build, then each tree's median and its ratio to the first.
#   tools/build_cost.sh [-r ROUNDS] [-t TARGET] [-p PRESET] [COMMIT|DIR ...]
#     default: 2 rounds of 1b826e8 and the working tree; TARGET: build only that (default: all)
# A commit is exported with git archive; a directory is copied as it stands (its build/ left out).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=2 target= preset=release
while getopts "r:t:p:" o; do
  case $o in
    r) rounds=$OPTARG ;;
    t) target=$OPTARG ;;
    p) preset=$OPTARG ;;
    *) echo "usage: $0 [-r ROUNDS] [-t TARGET] [-p PRESET] [COMMIT|DIR ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- 1b826e8 "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trees=("$@")
n=${#trees[@]}
for ((k = 0; k < n; k++)); do
  what=${trees[k]}
  d="$work/$k"
  mkdir -p "$d"
  if [ -d "$what" ]; then
    tar -C "$what" --exclude=./build --exclude=./.git -cf - . | tar -C "$d" -xf -
  else
    git -C "$root" archive "$what" | tar -C "$d" -xf -
  fi
done
for ((r = 1; r <= rounds; r++)); do
  for ((j = 0; j < n; j++)); do
    k=$(( r % 2 == 1 ? j : n - 1 - j ))
    d="$work/$k"
    rm -rf "$d/build"
    (cd "$d" && cmake --preset "$preset" >/dev/null)
    if ! (cd "$d" && /usr/bin/time -f "%U %S" -o "$work/$k.$r.time" \
            cmake --build --preset "$preset" -j4 ${target:+--target "$target"} >"$work/$k.log" 2>&1); then
      echo "build of ${trees[k]} failed:"; tail -20 "$work/$k.log"; exit 1
    fi
    read -r u s <"$work/$k.$r.time"
    printf 'round %d  %-40s %8.1f s\n' "$r" "${trees[k]}" "$(echo "$u + $s" | bc)"
  done
done
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
first=
for ((k = 0; k < n; k++)); do
  m=$(for ((r = 1; r <= rounds; r++)); do read -r u s <"$work/$k.$r.time"; echo "$u + $s" | bc; done | median)
  [ -n "$first" ] || first=$m
  per=$(for ((r = 1; r <= rounds; r++)); do
    read -r u s <"$work/$k.$r.time"; read -r u0 s0 <"$work/0.$r.time"
    printf ' %.2f' "$(echo "($u + $s) / ($u0 + $s0)" | bc -l)"
  done)
  printf 'median  %-40s %8.1f s  %.2f   (rounds:%s)\n' "${trees[k]}" "$m" "$(echo "$m / $first" | bc -l)" "$per"
done
