#!/usr/bin/env bash
# Usage: hostile_files.sh path/to/cubefall path/to/level-data
set -u
bin=$1
data=$2
fail=0
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export TMPDIR="$root/tmp" HOME="$root/home" XDG_DATA_HOME="" XDG_STATE_HOME=""
mkdir -p "$TMPDIR" "$HOME"
n=0

# run CODE PATTERN ARGS...: a fresh save folder in $D (made by the caller's `fresh`), the program
# under a time limit; checks the exit code and that the output matches PATTERN.
fresh() { n=$((n + 1)); D="$root/case$n"; mkdir -p "$D"; }
run() {
  local code=$1 pattern=$2
  shift 2
  out=$(timeout 60 "$bin" "$@" 2>&1)
  local rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL: cubefall $* -> exit $rc (want $code), output:"
    echo "$out" | tail -5 | sed 's/^/    /'
    echo "    (wanted /$pattern/)"
    fail=1
  fi
}
check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    fail=1
  fi
}
sim=(simulate --data "$data")

# Never block on a file.
fresh; mkfifo "$D/cubefall.log"
run 0 'cubefall.log: not a regular file' "${sim[@]}" --save-dir "$D"
fresh; mkfifo "$D/analytics.jsonl"
run 0 'analytics.jsonl: not a regular file' "${sim[@]}" --save-dir "$D"
fresh; mkfifo "$D/fifo"
run 2 'not a regular file' "${sim[@]}" --seeds 1 --compare "$D/fifo"
run 2 'not a regular file' "${sim[@]}" --merge "$D/fifo"
run 2 'not a regular file' "${sim[@]}" --seeds 1 --compare /dev/zero
run 2 '^cubefall: --font: cannot open font .*fifo: not a regular file' screenshot --out "$D/x.png" --scene shapes --font "$D/fifo"

# Never abort on input, and leave no temporary folder behind.
fresh; printf '{"settings":{"bot":1},"seed":1,"attempts":[]}' >"$D/m.json"
run 2 "field 'settings.bot': expected text" "${sim[@]}" --merge "$D/m.json"
printf '{"settings":{"bot":"steady","levels":1},"runs":[{"seed":1,"attempts":[{"level":1,"result":"win","time":1,"stage":2147483647}]}]}' >"$D/stage.json"
run 2 "stage': must be between 1 and 1000" "${sim[@]}" --merge "$D/stage.json"
run 2 'cannot read /proc/self/mem' "${sim[@]}" --merge /proc/self/mem
run 2 '--set needs UTF-8 text' "${sim[@]}" --set $'enemies.speed=\xff'
printf 'enemies.speed=\xfe\n' >"$D/variants"
run 2 'line 1: --set needs UTF-8 text' "${sim[@]}" --seeds 1 --compare "$D/variants"
check "no temporary folder is left behind" [ -z "$(ls -A "$TMPDIR")" ]

# No link followed.
fresh; echo victim >"$root/victim"
ln -s "$root/victim" "$D/store.json.tmp"
run 0 'total: 1 level' "${sim[@]}" --save-dir "$D"
check "a symlinked store.json.tmp leaves its target alone" grep -qx victim "$root/victim"
check "and the store is written" grep -q '"Save"' "$D/store.json"
fresh; ln -s "$root/victim" "$D/cubefall.log"
run 0 'cubefall.log: is a symbolic link' "${sim[@]}" --save-dir "$D"
check "a symlinked log leaves its target alone" grep -qx victim "$root/victim"
fresh; mkdir -p "$root/elsewhere"; ln -s "$root/elsewhere/store.json" "$D/store.json"
run 0 'total: 1 level' "${sim[@]}" --save-dir "$D"
check "a symlinked store.json stays a link" [ -L "$D/store.json" ]
check "and its target holds the record" grep -q '"Save"' "$root/elsewhere/store.json"
run 0 'total: 1 level' "${sim[@]}" --save-dir "$D" --levels 1
check "the second run read it through the link" grep -qF '\"Level\":3' "$root/elsewhere/store.json"

# Nobody left behind.
fresh; printf '{"Save":"{}"}\0{"Precious":1}' >"$D/store.json"
run 0 'NUL byte' "${sim[@]}" --save-dir "$D"
check "bytes after a NUL are kept" grep -qa Precious "$D/store.json.damaged"
fresh; printf '{"Save":"{}","Volume":0.5}' >"$D/store.json"
run 0 'total: 1 level' "${sim[@]}" --save-dir "$D"
run 0 'total: 1 level' "${sim[@]}" --save-dir "$D"
check "a non-text entry is copied aside once" [ -e "$D/store.json.kept" ] && [ ! -e "$D/store.json.kept.2" ]

# A full log that cannot rotate stops at its cap and says so once.
fresh; mkdir -p "$D/cubefall.log.1/x"; head -c 1048000 /dev/zero | tr '\0' 'x' >"$D/cubefall.log"
run 0 'no more lines are written' "${sim[@]}" --save-dir "$D" --levels 2
check "said once" [ "$(grep -c 'no more lines' <<<"$out")" -eq 1 ]
check "the log stays at its cap" [ "$(stat -c %s "$D/cubefall.log")" -le 1048576 ]

# A stopped worker is noticed, ended and reported, and its save folder goes with it.
fresh
"$bin" "${sim[@]}" --seeds 1-2 --jobs 2 >"$D/out" 2>&1 &
sweep=$!
for _ in $(seq 50); do
  workers=$(pgrep -P "$sweep" | tr '\n' ' ')
  [ -n "$workers" ] && break
  sleep 0.1
done
first=${workers%% *}
[ -n "$first" ] && kill -STOP "$first"
wait "$sweep"
rc=$?
check "a sweep with a stopped worker ends with exit 1 (got $rc)" [ "$rc" -eq 1 ]
check "and says why" grep -q 'was stopped and did not go on' "$D/out"
check "and leaves no save folder behind" [ -z "$(ls -A "$TMPDIR")" ]

# A long seed list is not held before the first run.
fresh
"$bin" "${sim[@]}" --seeds 0-9999998 --jobs 1 >/dev/null 2>&1 &
sweep=$!
sleep 1
peak=$(awk '/VmHWM/ {print $2}' "/proc/$sweep/status")
kill "$sweep"
wait "$sweep" 2>/dev/null
check "--seeds 0-9999998 holds little before it runs (peak ${peak} KiB)" [ "${peak:-999999}" -lt 100000 ]

# Consistency: a font named by the environment is checked like --font.
fresh; mkfifo "$D/fifo"
out=$(CUBEFALL_FONT_PATH="$D/fifo" timeout 60 "$bin" screenshot --out "$D/x.png" --scene shapes 2>&1)
rc=$?
check "a FIFO as CUBEFALL_FONT_PATH exits 2 (got $rc: $out)" [ "$rc" -eq 2 ]
echo 'not a font' >"$D/junk.ttf"
out=$(CUBEFALL_FONT_PATH="$D/junk.ttf" timeout 60 "$bin" screenshot --out "$D/x.png" --scene shapes 2>&1)
rc=$?
check "a junk CUBEFALL_FONT_PATH exits 2 naming it (got $rc: $out)" [ "$rc" -eq 2 ] && grep -q '^cubefall: CUBEFALL_FONT_PATH: cannot open font' <<<"$out"

exit $fail
