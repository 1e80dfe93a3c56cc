#!/bin/bash
# Window sound drop-outs over a played session, through SDL's disk audio driver.
#
#   bench/audio_dropouts.sh SECONDS BINARY [BINARY...]
#
# Each binary runs in its own Xvfb window at the same time (so both see the same load) for
# SECONDS, with a fresh save, while xdotool plays it the lazy way: START, CONTINUE on a choice,
# PLAY AGAIN after a loss, and a slow drag from side to side. The sound goes to a raw file that
# tools/audio_gaps.py reads. Load the machine yourself (a build, the benchmarks) to see what a
# busy desktop does.
set -euo pipefail
secs=$1; shift
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true' EXIT

play() {  # display, seconds: clicks at the buttons' places in a 486x1000 window
  local d=$1 end=$((SECONDS + $2)) x
  while ((SECONDS < end)); do
    for at in "242 652" "242 688" "340 683"; do
      DISPLAY=:$d xdotool mousemove $at click 1 2>/dev/null || true
      sleep 0.3
    done
    DISPLAY=:$d xdotool mousemove 243 850 mousedown 1 2>/dev/null || true
    for x in 150 100 200 300 380 300 243; do
      DISPLAY=:$d xdotool mousemove $x 850 2>/dev/null || true
      sleep 0.15
    done
    DISPLAY=:$d xdotool mouseup 1 2>/dev/null || true
  done
}

i=0; pids=()
for bin in "$@"; do
  i=$((i + 1)); d=$((90 + i + RANDOM % 400))
  mkdir -p "$work/$i/save" "$work/$i/state"
  Xvfb :$d -screen 0 486x1000x24 -nolisten tcp >/dev/null 2>&1 &
  sleep 1
  (cd "$work/$i" && DISPLAY=:$d SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$i/out.raw" \
     XDG_STATE_HOME="$work/$i/state" timeout -s TERM $((secs + 5)) \
     "$bin" --data "$here/data" --save-dir "$work/$i/save" --window 486x1000 --seed $i >"$work/$i/stdout" 2>&1 || true) &
  pids+=($!)
  (sleep 3; play $d "$secs") &
done
wait "${pids[@]}"
i=0
printf '| binary | drop-outs (≥3 ms) |\n|---|---|\n'
for bin in "$@"; do
  i=$((i + 1))
  gaps=$(python3 "$here/tools/audio_gaps.py" "$work/$i/out.raw" | sed 's/^[^:]*: //')
  printf '| %s | %s |\n' "$bin" "$gaps"
done
