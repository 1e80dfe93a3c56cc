#!/usr/bin/env bash
# Every file or stream the program writes for a person: a write that fails is a failure (a
# message and a non-zero exit), and no cut file is left under the asked name.
# Usage: outputs_test.sh path/to/cubefall
set -u
bin=$1
fail=0
tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
mkdir -m 555 "$tmp/ro"   # a read-only folder
mkdir -m 777 "$tmp/rw"
echo 'the old file' >"$tmp/rw/keep"
# Root writes into a read-only folder anyway: those cases run as nobody where root runs them.
as=()
if [ "$(id -u)" -eq 0 ]; then
  if command -v setpriv >/dev/null; then as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else as=(skip); fi
fi
sim=(simulate --levels 1 --seed 3)
# Three levels: a trace well past the 4 KiB cut however short the tuned level 1 is.
sim3=(simulate --levels 3 --seed 3)
seeds=(simulate --seeds 1-2 --jobs 2)
shot=(screenshot --scene shapes --size 90x160)

# run CODE PATTERN WHERE ARGS...: WHERE is "full" (stdout to /dev/full), "ro" (run where the
# read-only folder refuses writes), "cut" (files stop growing at 4 KiB) or "-".
run() {
  local code=$1 pattern=$2 where=$3
  shift 3
  local out rc pre=(env) redirect=/dev/null
  case "$where" in
    full) redirect=/dev/full ;;
    ro) [ "${as[0]:-}" = skip ] && { echo "skipped (no setpriv): $*"; return; }; pre=(env "${as[@]}") ;;
  esac
  if [ "$where" = cut ]; then
    out=$( (ulimit -f 4; trap '' XFSZ; HOME="$tmp/home" XDG_DATA_HOME= XDG_STATE_HOME= timeout 120 "$bin" "$@") 2>&1 >/dev/null)
  else
    out=$(HOME="$tmp/home" XDG_DATA_HOME= XDG_STATE_HOME= timeout 120 "${pre[@]}" "$bin" "$@" 2>&1 >"$redirect")
  fi
  rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL: cubefall $* ($where) -> exit $rc (want $code), stderr:"
    echo "$out" | sed 's/^/    /'
    echo "    (wanted /$pattern/)"
    fail=1
  fi
}

while IFS='|' read -r code where pattern args; do
  [ -n "$code" ] || continue
  eval "run $code \"\$pattern\" $where $args"
done <<'CASES'
1|-|cannot write /dev/full \(No space left|"${shot[@]}" --out /dev/full
1|full|cannot write standard output \(No space left|"${sim[@]}"
1|full|cannot write standard output \(No space left|"${sim[@]}" --json
1|-|the trace file: cannot write /dev/full \(No space|"${sim[@]}" --trace /dev/full
1|-|the plot file: cannot write /dev/full \(No space|"${sim[@]}" --plot /dev/full
1|-|the sound file: cannot write /dev/full \(No space|"${sim[@]}" --audio /dev/full
1|full|cannot write standard output \(No space left|"${seeds[@]}"
1|full|cannot write standard output \(No space left|"${seeds[@]}" --json
1|-|the report: cannot write /dev/full \(No space|"${seeds[@]}" --report /dev/full
1|full|cannot write standard output|--help
1|full|cannot write standard output|--version
1|full|cannot write standard output|simulate --help
2|ro|--out: cannot write .*ro/x.png \(Permission denied|"${shot[@]}" --out "$tmp/ro/x.png"
2|ro|the trace file: cannot write .*ro/t.jsonl \(Permission denied|"${sim[@]}" --trace "$tmp/ro/t.jsonl"
2|ro|the plot file: cannot write .*ro/p.svg \(Permission denied|"${sim[@]}" --plot "$tmp/ro/p.svg"
2|ro|the sound file: cannot write .*ro/a.wav \(Permission denied|"${sim[@]}" --audio "$tmp/ro/a.wav"
2|ro|the report: cannot write .*ro/r.html \(Permission denied|"${seeds[@]}" --report "$tmp/ro/r.html"
1|cut|cannot write .*rw/keep \(File too large|"${shot[@]}" --size 400x700 --out "$tmp/rw/keep"
1|cut|the trace file: cannot write .*rw/keep \(File too large|"${sim3[@]}" --trace "$tmp/rw/keep"
1|cut|the sound file: cannot write .*rw/keep \(File too large|"${sim[@]}" --audio "$tmp/rw/keep"
1|cut|the report: cannot write .*rw/keep \(File too large|"${seeds[@]}" --report "$tmp/rw/keep"
CASES

# Nothing was left in the read-only folder, and the file that a cut write aimed at is as it was,
# with no temporary file beside it.
[ -z "$(ls -A "$tmp/ro")" ] || { echo "FAIL: left in the read-only folder: $(ls -A "$tmp/ro")"; fail=1; }
[ "$(cat "$tmp/rw/keep")" = 'the old file' ] || { echo "FAIL: a failed write changed rw/keep"; fail=1; }
[ "$(ls -A "$tmp/rw")" = keep ] || { echo "FAIL: left beside rw/keep: $(ls -A "$tmp/rw")"; fail=1; }

# A write that succeeds replaces the old file whole.
HOME="$tmp/home" XDG_DATA_HOME= XDG_STATE_HOME= "$bin" "${sim[@]}" --trace "$tmp/rw/keep" >/dev/null 2>&1 \
  && head -c1 "$tmp/rw/keep" | grep -q '{' || { echo "FAIL: a good trace did not replace rw/keep"; fail=1; }

[ "$fail" = 0 ] && echo "every failed write was reported"
exit "$fail"
