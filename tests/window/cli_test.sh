#!/usr/bin/env bash
# The command line: bad values get a clear message and exit code 2; help and version exit 0.
# Usage: cli_test.sh path/to/cubefall
set -u
bin=$1
fail=0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# expect CODE PATTERN ARGS...: runs the program, checks its exit code and that stderr+stdout match.
# $pre (an array) goes before the program, e.g. to change its environment.
pre=(env)
expect() {
  local code=$1 pattern=$2
  shift 2
  local out rc
  out=$(HOME="$tmp/home" XDG_DATA_HOME="" timeout 20 "${pre[@]}" "$bin" "$@" 2>&1)
  rc=$?
  if [ "$rc" -ne "$code" ] || ! grep -qE -- "$pattern" <<<"$out"; then
    echo "FAIL: cubefall $* -> exit $rc (want $code), output:"
    echo "$out" | sed 's/^/    /'
    echo "    (wanted /$pattern/)"
    fail=1
  fi
}

expect 0 'usage: cubefall' --help
expect 0 '^cubefall [0-9]' --version
expect 2 "--seed needs a whole number.*'abc'" --seed abc
expect 2 "--seed needs a whole number" --seed -3
expect 2 "--seed is too large" --seed 99999999999999999999999
expect 2 "--window needs WIDTHxHEIGHT.*'wide'" --window wide
expect 2 "--window: each side must be between" --window 0x100
expect 2 "--window needs" --window=400x
expect 2 "unknown option '--bogus'" --bogus
expect 2 "--save-dir needs a value" --save-dir
expect 0 'usage: cubefall screenshot' screenshot --help
# Help and version anywhere, for each mode; "--" ends the options.
expect 0 'usage: cubefall \[options\]' --seed 3 -h
expect 0 'usage: cubefall simulate' simulate --seeds 1-3 --help
expect 0 '^cubefall [0-9]' simulate --levels 2 --version
expect 0 '^cubefall [0-9]' screenshot --size 10x10 --version
expect 2 "unexpected '--help' after '--'" simulate -- --help
expect 2 'screenshot needs --out' screenshot
expect 2 "--scene must be menu, upgrades, play, choice, fight, boss, kill, lose, settings, pause or shapes" screenshot --out "$tmp/x.png" --scene lobby
expect 2 "--at needs a number of seconds" screenshot --out "$tmp/x.png" --at -1
expect 2 "--size needs WIDTHxHEIGHT" screenshot --out "$tmp/x.png" --size 12

# Values that once slipped through or gave the wrong code: each is refused with exit 2.
echo 'not a font' >"$tmp/junk.ttf"
while IFS='|' read -r pattern args; do
  eval "expect 2 \"\$pattern\" $args"
done <<'CASES'
--save-dir needs a value, and it is empty|--save-dir ""
--data needs a value, and it is empty|--data ""
--data needs a value, and it is empty|--data=
--save-dir needs a value, and it is empty|simulate --save-dir ""
--debug takes no value|--debug=1
--no-vsync takes no value|--no-vsync=0
--help takes no value|--help=yes
--debug takes no value|screenshot --out "$tmp/x.png" --debug=1
--json takes no value|simulate --json=1
--font: cannot open font /nope.ttf|screenshot --out "$tmp/x.png" --font /nope.ttf --scene shapes
--font: cannot open font .*junk.ttf|screenshot --out "$tmp/x.png" --font "$tmp/junk.ttf" --scene shapes
--out: cannot write .*x.png \(No such file or directory\)|screenshot --out "$tmp/no/such/dir/x.png" --scene shapes
--out: cannot write .* \(it is a folder\)|screenshot --out "$tmp" --scene shapes
the trace file: cannot write .*no/such/dir/t.jsonl|simulate --trace "$tmp/no/such/dir/t.jsonl"
--size: each side must be between 1 and 8192|screenshot --out "$tmp/x.png" --size 16384x16384
--window: each side must be between 1 and 8192|--window 8193x100
--size needs WIDTHxHEIGHT|screenshot --out "$tmp/x.png" --size +5x5
--at needs a number of seconds|screenshot --out "$tmp/x.png" --at 0x10
--at needs a number of seconds|screenshot --out "$tmp/x.png" --at +5
--at needs a number of seconds|screenshot --out "$tmp/x.png" --at " 5"
--at needs a number of seconds|screenshot --out "$tmp/x.png" --at 1e3
--at needs a number of seconds|screenshot --out "$tmp/x.png" --at inf
--at needs a number of seconds|screenshot --out "$tmp/x.png" --at .5
--seed needs a whole number|--seed +5
--seed needs a whole number|--seed " 5"
--seed needs a whole number|screenshot --out "$tmp/x.png" --seed 0x10
--fps needs a number|simulate --fps 1e2
--max-minutes needs a number|simulate --max-minutes 0x10
--levels needs a whole number|simulate --levels +3
--bot-param reaction needs a number|simulate --bot novice --bot-param reaction=+1
CASES
[ ! -e "$tmp/x.png" ] || { echo "FAIL: a refused screenshot left $tmp/x.png"; fail=1; }

# The window game with no display says so, rather than running unseen.
pre=(env -u DISPLAY -u WAYLAND_DISPLAY)
expect 2 "no display to open a window on" --save-dir "$tmp/save-nodisplay"
pre=(env)

# Bad level data: the reader's message names the file and the field; nothing starts.
mkdir -p "$tmp/data"
echo '{"x": 1}' >"$tmp/data/level.json"
expect 2 "level.json: field '[a-zA-Z]+': missing" --data "$tmp/data" --save-dir "$tmp/save"
expect 2 "level.json: field '[a-zA-Z]+': missing" screenshot --data "$tmp/data" --out "$tmp/x.png"
expect 2 "/nonexistent/level.json: cannot open the file" --data /nonexistent --save-dir "$tmp/save"
expect 2 "cannot create the save folder" --save-dir /proc/no/such/folder
[ ! -e "$tmp/save" ] || { echo "FAIL: a run with bad data made the save folder"; fail=1; }

# The game-over and boss-kill pictures come from any valid level data: the scripted run steers
# into a cube, and takes the boss down itself once it is in view.
for d in "" "$(dirname "$0")/../data"; do
  for scene in lose kill; do
    rm -f "$tmp/$scene.png"
    expect 0 '' screenshot --out "$tmp/$scene.png" --scene $scene ${d:+--data "$d"}
    [ -s "$tmp/$scene.png" ] || { echo "FAIL: screenshot --scene $scene ${d:+--data $d} wrote no picture"; fail=1; }
  done
done

# The sound of a simulated level, as a WAV file that another reader takes.
expect 0 'total: 1 level' simulate --levels 1 --audio "$tmp/level1.wav"
if command -v soxi >/dev/null; then
  info=$(soxi "$tmp/level1.wav" 2>&1)
  grep -q 'Sample Rate *: 44100' <<<"$info" && grep -q 'Channels *: 1' <<<"$info" ||
    { echo "FAIL: soxi does not read the level's WAV as 44.1 kHz mono:"; echo "$info"; fail=1; }
fi
expect 2 "the sound file: cannot write" simulate --levels 1 --audio "$tmp/no/such/dir/x.wav"
expect 2 "--audio needs a value" simulate --audio

exit $fail
