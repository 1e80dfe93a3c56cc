#!/usr/bin/env bash
# Peak memory of the desktop window in late play: each program in turn, under a virtual X
# display, with SDL's software renderer, with OpenGL (on a machine without a GPU drawn on the
# CPU), and with the renderer the program picks itself. The script presses START, takes every upgrade with the
# debug keys and sweeps the ship from side to side, then reads the process's peak resident size
# (VmHWM) after the given seconds of play.
#
#   bench/window_memory.sh [seconds] [program...]
#
# Programs default to this tree's release build. Give an older build as a second program to
# compare in the same run, e.g. /work/peer-1b826e8/build/release/cubefall. Needs Xvfb and xdotool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=("$root/build/release/cubefall")
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_memory: $tool is missing"; exit 1; }
done

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1100x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY=$display SDL_AUDIODRIVER=dummy

# One run: the program with the renderer (an SDL_RENDER_DRIVER, or "default": none asked).
run() {
  local program=$1 renderer=$2 save="$work/save-$RANDOM"
  mkdir -p "$save"
  if [ "$renderer" = default ]; then unset SDL_RENDER_DRIVER; else export SDL_RENDER_DRIVER=$renderer; fi
  "$program" --debug --no-vsync --window 486x1000 --seed 5 --save-dir "$save" >"$work/log" 2>&1 &
  local pid=$!
  local win=""
  for _ in $(seq 50); do
    win=$(xdotool search --pid "$pid" 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { echo "window_memory: no window from $program" >&2; cat "$work/log" >&2; kill "$pid"; return 1; }
  xdotool windowmove "$win" 0 0
  sleep 2
  xdotool mousemove --window "$win" 243 652 click 1  # START
  sleep 2
  for k in 6 6 6 6 6 6 6 6 1 1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 3 3 3 3 3 3 3 3 3 3 5; do
    xdotool key --window "$win" "$k"
  done
  # Steer: hold the button and sweep across the lower part of the field.
  xdotool mousemove --window "$win" 243 850 mousedown 1
  local end=$((SECONDS + seconds)) x=243 step=9
  while [ $SECONDS -lt $end ]; do
    x=$((x + step))
    if [ $x -gt 430 ] || [ $x -lt 56 ]; then step=$((-step)); fi
    xdotool mousemove --window "$win" "$x" 850
    sleep 0.05
  done
  xdotool mouseup 1
  local peak now
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  now=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  printf '%s\t%s\t%.1f\t%.1f\n' "$program" "$renderer" "$((peak))e-3" "$((now))e-3"
}

printf 'program\trenderer\tpeak MB\tend MB\n' >"$work/table"
for program in "${programs[@]}"; do
  for renderer in software opengl default; do run "$program" "$renderer" >>"$work/table"; done
done
column -t -s $'\t' "$work/table"
