#!/usr/bin/env bash
# Builds the Debian package, checks what it declares against what the program links, and runs
# the program from the package's tree unpacked elsewhere (nothing is installed on this machine).
# Usage: deb_test.sh BUILD_DIR VERSION
set -u
build=$1 version=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/check_tree.sh"
mkdir -p "$build/test-tmp"
tmp=$(mktemp -d "$build/test-tmp/deb.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out") >"$tmp/cpack.log" 2>&1 ||
  { tail -n 40 "$tmp/cpack.log"; exit 1; }
deb=$tmp/out/cubefall_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { bad "no $(basename "$deb"); cpack made: $(ls "$tmp/out")"; exit 1; }

info=$(dpkg-deb -I "$deb")
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
grep -q '^ Description: ' <<<"$info" || bad "no description"
# Every shared library the program links (its own NEEDED entries) comes from a declared package.
declared=$(tr ',' '\n' <<<"$depends" | awk '{ print $1 }')
for want in fontconfig fonts-dejavu-core; do
  grep -qxF "$want" <<<"$declared" || bad "Depends lacks $want: $depends"
done
needed=$(readelf -d "$build/cubefall" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || bad "readelf found no linked libraries"
for lib in $needed; do
  path=$(ldd "$build/cubefall" | awk -v l="$lib" '$1 == l { print $3 }')
  pkg=
  for p in "$path" "/usr$path" "${path#/usr}"; do
    pkg=$(dpkg -S "$p" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$pkg" ] && break
  done
  [ -n "$pkg" ] || { bad "no package owns $lib ($path)"; continue; }
  grep -qxF "$pkg" <<<"$declared" || bad "$lib comes from $pkg, which Depends lacks: $depends"
done

dpkg-deb -x "$deb" "$tmp/root"
for f in usr/bin/cubefall usr/share/games/cubefall/level.json usr/share/applications/cubefall.desktop \
         usr/share/icons/hicolor/256x256/apps/cubefall.png; do
  [ -e "$tmp/root/$f" ] || bad "the package has no $f"
done
check_tree "$tmp/root" "$tmp/root/usr/bin/cubefall"
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "Depends: $depends"
exit $fail
