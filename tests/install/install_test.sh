#!/usr/bin/env bash
# Installs into a prefix, moves the prefix and deletes the original: the moved copy must still
# find its data and font, draw a screenshot, and carry a valid desktop entry and its icons.
# Usage: install_test.sh BUILD_DIR
set -u
build=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check_tree.sh"
mkdir -p "$build/test-tmp"
tmp=$(mktemp -d "$build/test-tmp/install.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/first" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
cp -a "$tmp/first" "$tmp/moved" && rm -rf "$tmp/first"
p=$tmp/moved

[ -x "$p/bin/cubefall" ] || bad "no bin/cubefall"
check_tree "$p" "$p/bin/cubefall"
out=$(cd / && env -u CUBEFALL_FONT_PATH "$p/bin/cubefall" screenshot --out "$tmp/menu.png" 2>&1) ||
  bad "screenshot failed: $out"
file "$tmp/menu.png" | grep -q 'PNG image data' || bad "the screenshot is no PNG"

entry=$p/share/applications/cubefall.desktop
if [ -f "$entry" ]; then
  out=$(desktop-file-validate "$entry" 2>&1) || bad "desktop-file-validate: $out"
  grep -q '^Icon=cubefall$' "$entry" || bad "the desktop entry names another icon"
else
  bad "no share/applications/cubefall.desktop"
fi
icons=0
for png in "$p"/share/icons/hicolor/*/apps/cubefall.png; do
  [ -f "$png" ] || continue
  icons=$((icons + 1))
  n=$(basename "$(dirname "$(dirname "$png")")")  # NxN
  file "$png" | grep -q "PNG image data, ${n/x/ x }, 8-bit/color RGBA" || bad "$png is not a ${n} RGBA PNG: $(file -b "$png")"
done
for n in 48 256; do
  [ -f "$p/share/icons/hicolor/${n}x${n}/apps/cubefall.png" ] || bad "no ${n}x${n} icon"
done

# Under the prefix ~/.local the level data stays out of the save folder
# (~/.local/share/cubefall): deleting the saves to start over leaves a game that starts.
home=$tmp/home
cmake --install "$build" --prefix "$home/.local" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; exit 1; }
out=$(cd / && env -u CUBEFALL_FONT_PATH HOME="$home" XDG_DATA_HOME= "$home/.local/bin/cubefall" --version 2>&1)
data=$(sed -n 's/^level data: //p' <<<"$out")
case "$data/" in
  "$home/.local/share/cubefall/"*) bad "the level data ($data) is inside the save folder" ;;
  "$home/.local/"*) ;;
  *) bad "the ~/.local install reads its data from '$data'" ;;
esac
rm -rf "$home/.local/share/cubefall"
out=$(cd / && env -u CUBEFALL_FONT_PATH HOME="$home" XDG_DATA_HOME= "$home/.local/bin/cubefall" --version 2>&1)
grep -q "^level data: $data\$" <<<"$out" || bad "after deleting the save folder: $out"

# The uninstall target takes back what that install put down, and leaves what it did not.
touch "$home/.local/share/applications/someone-else.desktop"
cmake --build "$build" --target uninstall >"$tmp/uninstall.log" 2>&1 || { cat "$tmp/uninstall.log"; bad "uninstall failed"; }
left=$(cd "$home/.local" && find . -type f | sort)
[ "$left" = "./share/applications/someone-else.desktop" ] || bad "after uninstall: $left"
[ ! -e "$home/.local/share/games/cubefall" ] || bad "uninstall left share/games/cubefall"

echo "installed tree: $(du -sk "$p" | cut -f1) KiB, $icons icons"
exit $fail
