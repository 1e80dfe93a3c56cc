#!/usr/bin/env bash
# Memory and time of the runs that used to grow without bound, for one or more builds side by
# side: a long release soak (peak memory after 20 levels and after 600), --audio over 12 levels,
# and one level played from a store of 40,000 extra keys against an empty store.
# Usage: bench/hostile_soak.sh DATA BINARY [BINARY...]   (release builds; prints a table)
set -euo pipefail
data=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

peak_kib() {  # peak_kib ARGS...: the run's maximum resident set, in KiB
  /usr/bin/time -f '%M' -o "$tmp/mem" "$@" >/dev/null 2>&1 || true
  tail -1 "$tmp/mem"
}
seconds() {  # seconds ARGS...: wall time of the run
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc
}

python3 - "$tmp/big" <<'PY'
import json, os, sys
os.makedirs(sys.argv[1], exist_ok=True)
store = {"key%05d" % i: "value %d" % i for i in range(40000)}
json.dump(store, open(os.path.join(sys.argv[1], "store.json"), "w"))
PY

printf '%-50s %10s %10s %8s %10s %10s %10s %8s\n' build "20 lv KiB" "600 lv KiB" "growth" "audio KiB" "empty s" "40k s" ratio
for bin in "$@"; do
  a=$(peak_kib "$bin" simulate --data "$data" --levels 20 --seed 3)
  b=$(peak_kib "$bin" simulate --data "$data" --levels 600 --seed 3)
  c=$(peak_kib "$bin" simulate --data "$data" --levels 12 --seed 3 --audio "$tmp/a.wav")
  rm -rf "$tmp/empty" "$tmp/keys"
  mkdir -p "$tmp/empty"
  cp -r "$tmp/big" "$tmp/keys"
  e=$(seconds "$bin" simulate --data "$data" --levels 1 --seed 3 --save-dir "$tmp/empty")
  k=$(seconds "$bin" simulate --data "$data" --levels 1 --seed 3 --save-dir "$tmp/keys")
  printf '%-50s %10s %10s %8s %10s %10.2f %10.2f %8.1f\n' "$bin" "$a" "$b" "$((b - a))" "$c" "$e" "$k" "$(echo "$k / $e" | bc -l)"
done
