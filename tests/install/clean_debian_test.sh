#!/usr/bin/env bash
# The README's two set-up commands on a stock Debian 12: a clean root made by mmdebstrap (or
# debootstrap) from this machine's own apt sources, a copy of the committed tree in it, then
# `scripts/play` (it must build and keep running under a dummy video driver for ten seconds)
# and `scripts/test` (every test, the browser test on Debian's own node). Downloads Debian's
# packages and the browser test's npm ones and takes from ten minutes to an hour, so it runs
# only when asked: CUBEFALL_CLEAN_ROOT=1 ctest -L debian (skipped otherwise, and as a normal
# user, and where neither tool is installed). The root (about 6 GB) stays in BIN/clean-debian for a look
# afterwards. scripts/play and scripts/test build with -j$(nproc): on a shared machine, run it
# under `nice -n 19 taskset -c 0-3` and they see four cores.
# Usage: clean_debian_test.sh SOURCE BIN
set -euo pipefail
src=$1 bin=$2
skip() { echo "clean Debian 12 root: skipped ($1)"; exit 77; }
[ "${CUBEFALL_CLEAN_ROOT:-}" = 1 ] || skip "set CUBEFALL_CLEAN_ROOT=1 to run it"
[ "$(id -u)" -eq 0 ] || skip "needs root to make and enter the root"
root=$bin/clean-debian
rm -rf "$root"
mkdir -p "$root"
if command -v mmdebstrap >/dev/null; then
  # mmdebstrap takes the host's sources as they are (deb822 or one-line form).
  sources=$(cat /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null || true)
  [ -n "$sources" ] || skip "no apt sources on this machine"
  mmdebstrap --variant=apt --include=ca-certificates,sudo bookworm "$root" - <<<"$sources"
elif command -v debootstrap >/dev/null; then
  mirror=$(sed -n 's/^URIs: *\([^ ]*debian\)$/\1/p; s/^deb \(\[[^]]*\] \)\?\([^ ]*\) bookworm .*/\2/p' \
             /etc/apt/sources.list.d/*.sources /etc/apt/sources.list 2>/dev/null | head -n 1)
  [ -n "$mirror" ] || skip "no bookworm mirror in this machine's apt sources"
  debootstrap --variant=minbase --include=ca-certificates,sudo bookworm "$root" "$mirror"
else
  skip "neither mmdebstrap nor debootstrap is installed"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Authorities this machine's administrator added (a network that inspects TLS has one): the root
# trusts what the machine trusts, or apt over https and npm fail there but not here.
if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null
fi
# The committed tree only: nothing built or installed here leaks in.
mkdir -p "$root/src/cubefall"
git -C "$src" archive HEAD | tar -x -C "$root/src/cubefall"
mounted=()
cleanup() { for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" || true; done; }
trap cleanup EXIT
for m in proc sys dev dev/pts dev/shm; do
  mkdir -p "$root/$m"
  mount --bind "/$m" "$root/$m"
  mounted+=("$root/$m")
done
# node reads its own list of authorities unless told of the system's.
inside() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin LANG=C.UTF-8 \
             NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt bash -c "$1"; }
# scripts/play: it installs, builds, then becomes the game (exec), which must open its window and
# still be running ten seconds later. The window is a real one where this machine has Xvfb and
# xdotool (the root's programs reach the server through its socket, bound in, and nothing is
# added to the root for it); elsewhere SDL's dummy driver stands in and only the run is checked.
display=
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then
  rm -f "$bin/clean-display"
  Xvfb -displayfd 3 -screen 0 1024x1280x24 -nolisten tcp 3>"$bin/clean-display" 2>"$bin/clean-xvfb.log" &
  xvfb=$!
  trap 'cleanup; kill $xvfb 2>/dev/null || true' EXIT
  for _ in $(seq 150); do [ -s "$bin/clean-display" ] && break; sleep 0.2; done
  if [ -s "$bin/clean-display" ]; then
    display=:$(head -n 1 "$bin/clean-display")
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    mounted+=("$root/tmp/.X11-unix")
  else
    echo "note: Xvfb did not start, so the game runs under the dummy video driver"
  fi
fi
video=${display:+DISPLAY=$display}
inside "cd /src/cubefall && export SDL_AUDIODRIVER=dummy ${video:-SDL_VIDEODRIVER=dummy}"'
  scripts/play >/tmp/play.log 2>&1 &
  p=$!
  while kill -0 $p 2>/dev/null && [ "$(readlink /proc/$p/exe)" != "$PWD/build/release/cubefall" ]; do sleep 2; done
  # Outside, the test looks for the window and leaves its id in /tmp/window.
  if [ -n "${DISPLAY:-}" ]; then
    for _ in $(seq 60); do [ -e /tmp/window ] || ! kill -0 $p 2>/dev/null && break; sleep 1; done
  fi
  sleep 10
  if ! kill -0 $p 2>/dev/null; then tail -n 40 /tmp/play.log; echo "FAIL scripts/play did not keep the game running"; exit 1; fi
  kill $p' &
play=$!
window=
if [ -n "$display" ]; then
  rm -f "$root/tmp/window"
  while kill -0 $play 2>/dev/null; do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^cubefall$' 2>/dev/null | head -n 1 || true)
    if [ -n "$window" ]; then
      echo "$window" >"$root/tmp/window"
      echo "ok   scripts/play opened the window: $(DISPLAY=$display xdotool getwindowgeometry "$window" | tr -s '\n ' ' ')"
      break
    fi
    sleep 1
  done
fi
wait $play || exit 1
[ -z "$display" ] || [ -n "$window" ] || { tail -n 40 "$root/tmp/play.log"; echo "FAIL scripts/play showed no window"; exit 1; }
echo "ok   scripts/play builds and runs"
inside 'cd /src/cubefall && scripts/test'
inside 'echo "the tests ran on node $(node --version), Debian nodejs $(dpkg-query -W -f="\${Version}" nodejs)"'
echo "ok   scripts/test passes on a clean Debian 12 root"
