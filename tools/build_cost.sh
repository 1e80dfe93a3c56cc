#!/usr/bin/env bash
# The CPU a clean release build costs (user+sys seconds, -j4), for several commits built side by
# side, so that each sees the same load. Prints one line per commit and each one's ratio to the
# first.
#   tools/build_cost.sh [COMMIT|DIR ...]   (default: 1b826e8 and the working tree)
# A commit is exported with git archive; a directory is copied as it stands (its build/ left out).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -gt 0 ] || set -- 1b826e8 "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i=0
for what in "$@"; do
  d="$work/$i"
  mkdir -p "$d"
  if [ -d "$what" ]; then
    tar -C "$what" --exclude=./build --exclude=./.git -cf - . | tar -C "$d" -xf -
  else
    git -C "$root" archive "$what" | tar -C "$d" -xf -
  fi
  (cd "$d" && cmake --preset release >/dev/null)
  i=$((i + 1))
done
for ((k = 0; k < i; k++)); do
  ( cd "$work/$k" && /usr/bin/time -f "%U %S" -o "$work/$k.time" cmake --build --preset release -j4 >"$work/$k.log" 2>&1 \
      || { echo "build $k failed:"; tail -20 "$work/$k.log"; } ) &
done
wait
first=
k=0
for what in "$@"; do
  read -r u s <"$work/$k.time"
  cpu=$(echo "$u + $s" | bc)
  [ -n "$first" ] || first=$cpu
  printf '%-40s %8.1f s  %.2f\n' "$what" "$cpu" "$(echo "$cpu / $first" | bc -l)"
  k=$((k + 1))
done
