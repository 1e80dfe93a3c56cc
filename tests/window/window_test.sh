#!/usr/bin/env bash
# The real program in a real window (under Xvfb), played as a person would with xdotool:
# click Start, drag, wait, close. The save folder must then hold the record written at the start
# of play and analytics.jsonl a level start.
# Usage: window_test.sh path/to/cubefall path/to/button_probe
# Exit 77 (skipped) only when no X server can be started here.
set -u
bin=$1
probe=$2
tmp=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  if [ -f "$tmp/game.log" ]; then echo "--- program output:"; sed 's/^/    /' "$tmp/game.log"; fi
  exit 1
}

# Wait up to $1 seconds for the command that follows to succeed.
wait_for() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  while [ $SECONDS -lt $end ]; do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  return 1
}

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: Xvfb or xdotool is not installed (scripts/deps installs them)"
  exit 77
fi

# A display number of its own, chosen by the server.
Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
if ! wait_for 30 test -s "$tmp/display"; then
  echo "SKIP: Xvfb could not start:"
  sed 's/^/    /' "$tmp/xvfb.log"
  exit 77
fi
export DISPLAY=":$(head -n1 "$tmp/display")"

read -r sx sy < <("$probe" 486 1000) || fail "could not find the start button's place"

# Under the sanitizers, the display's own libraries (D-Bus, GL drivers loaded and unloaded at run
# time) keep allocations that the leak checker reports without names; our code's leaks are the
# unit tests' business.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

save="$tmp/save"
"$bin" --save-dir "$save" --seed 11 --window 486x1000 >"$tmp/game.log" 2>&1 &
game_pid=$!

wid=""
find_window() { wid=$(xdotool search --onlyvisible --name '^cubefall$' 2>/dev/null | head -n1); [ -n "$wid" ]; }
end=$((SECONDS + 60))
until find_window; do
  kill -0 "$game_pid" 2>/dev/null || fail "the program exited before its window showed"
  [ $SECONDS -lt $end ] || fail "no window after 60 s"
  sleep 0.2
done
eval "$(xdotool getwindowgeometry --shell "$wid")"
[ "$WIDTH" = 486 ] && [ "$HEIGHT" = 1000 ] || fail "window is ${WIDTH}x${HEIGHT}, expected 486x1000"

# The menu comes after the start-up gate, whose length depends on the machine's load: click
# Start until play has begun, which is the level start in analytics.jsonl. (The save record is
# no sign of it: a first run writes one before the menu shows.)
started=""
end=$((SECONDS + 90))
while [ $SECONDS -lt $end ]; do
  kill -0 "$game_pid" 2>/dev/null || fail "the program exited before play began"
  xdotool mousemove --window "$wid" "$sx" "$sy"
  sleep 0.2
  xdotool click 1
  if wait_for 3 grep -q '"state":"start"' "$save/analytics.jsonl"; then started=1; break; fi
done
[ -n "$started" ] || fail "no level start within 90 s of clicking Start at $sx,$sy"

# Drag the ship left and right with the left button held.
xdotool mousemove --window "$wid" 243 700 mousedown 1
for i in $(seq 1 15); do xdotool mousemove_relative -- -8 0; sleep 0.03; done
for i in $(seq 1 30); do xdotool mousemove_relative -- 8 0; sleep 0.03; done
xdotool mouseup 1
sleep 3
kill -0 "$game_pid" 2>/dev/null || fail "the program died during play"

# Close: SDL turns the termination request into its quit event, as a window-manager close is.
kill -TERM "$game_pid"
end=$((SECONDS + 20))
while kill -0 "$game_pid" 2>/dev/null; do
  [ $SECONDS -lt $end ] || fail "the program did not exit within 20 s of being closed"
  sleep 0.2
done
wait "$game_pid"
rc=$?
game_pid=""
[ "$rc" -eq 0 ] || fail "the program exited with $rc"

grep -qF '\"Level\":' "$save/store.json" || fail "store.json holds no save record: $(cat "$save/store.json")"
grep -q '"state":"start"' "$save/analytics.jsonl" || fail "analytics.jsonl has no level start"
grep -q '"id":"level:1:start"' "$save/analytics.jsonl" || fail "analytics.jsonl has no design event of the start"
# Without a sound card the game says so in one line of its own, and ALSA says nothing.
if grep -q '^ALSA lib' "$tmp/game.log"; then fail "ALSA's own lines reached stderr: $(grep -c '^ALSA lib' "$tmp/game.log")"; fi
echo "window test passed: started at $sx,$sy; $(wc -l <"$save/analytics.jsonl") analytics lines"
