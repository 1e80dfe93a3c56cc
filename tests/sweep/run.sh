#!/usr/bin/env bash
# Usage: run.sh CUBEFALL SOURCE_DIR WORK_DIR
set -euo pipefail
bin=$1 src=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
opts=(--bot novice --levels 2 --fps 30 --data "$src/tests/data" --json)
"$bin" simulate --seeds 1-8 --jobs 4 "${opts[@]}" > "$work/direct.json"
CUBEFALL=$bin "$src/scripts/sweep" --part 3 1-8 "${opts[@]}" > "$work/here.json"
CUBEFALL=$bin "$src/scripts/sweep" --sshlogin : --part 5 1-8 "${opts[@]}" > "$work/login.json"
fail=0
for f in here login; do
  if cmp -s "$work/direct.json" "$work/$f.json"; then
    echo "ok   the sweep ($f) gives the aggregate of simulate --seeds 1-8"
  else
    echo "FAIL the sweep ($f) differs from simulate --seeds 1-8:"; diff "$work/direct.json" "$work/$f.json" | head -20
    fail=1
  fi
done
# A bad part stops the sweep with the part's own message.
if CUBEFALL=$bin "$src/scripts/sweep" 1-2 --set enemies.sped=1 > "$work/bad.out" 2> "$work/bad.err"; then
  echo "FAIL a sweep with a bad --set succeeded"; fail=1
elif grep -q "no value 'enemies.sped'" "$work/bad.err"; then
  echo "ok   a bad --set stops the sweep and names the path"
else
  echo "FAIL a bad --set gave: $(cat "$work/bad.err")"; fail=1
fi
exit $fail
