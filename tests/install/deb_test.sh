#!/usr/bin/env bash
# Builds the Debian package, checks what it declares against what the program links, and runs
# the program from the package's tree unpacked elsewhere (nothing is installed on this machine).
# Usage: deb_test.sh BUILD_DIR VERSION [BUILD_TYPE [plain|sanitized]]
set -u
build=$1 version=$2 type=${3:-Release} kind=${4:-plain}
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
for f in usr/games/cubefall usr/share/games/cubefall/level.json usr/share/applications/cubefall.desktop \
         usr/share/icons/hicolor/256x256/apps/cubefall.png usr/share/man/man6/cubefall.6.gz \
         usr/share/doc/cubefall/changelog.gz usr/share/doc/cubefall/copyright; do
  [ -e "$tmp/root/$f" ] || bad "the package has no $f"
done
[ ! -e "$tmp/root/usr/bin" ] || bad "the package has a usr/bin: $(ls "$tmp/root/usr/bin")"
game=$tmp/root/usr/games/cubefall
check_tree "$tmp/root" "$game"

# Debian's hardening, as lintian's hardening check reads it: full RELRO with BIND_NOW, the
# fortified calls, the stack protector, and no .comment section. A sanitizer build leaves the
# hardening flags out on purpose (the fortified calls would go round ASan's checks, and ASan
# guards the stack itself), and nobody ships one: there the rest of the package is checked.
if [ "$kind" = sanitized ]; then
  echo "hardening not checked: a sanitizer build is built without the hardening flags"
else
  readelf -lW "$game" | grep -q GNU_RELRO || bad "no RELRO segment"
  readelf -dW "$game" | grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' || bad "not linked with -z now"
  if [ "$type" != Debug ]; then  # fortified calls need the optimiser
    readelf -sW --dyn-syms "$game" | grep -q '__[a-z]*_chk' || bad "no fortified calls (_FORTIFY_SOURCE)"
  fi
  readelf -sW --dyn-syms "$game" | grep -q '__stack_chk_fail' || bad "no stack protector"
fi
readelf -SW "$game" | grep -q '\.comment' && bad "the program keeps its .comment section"

# Debian's own checkers, where they are installed.
if command -v lintian >/dev/null; then
  # A Debug build lacks the fortified calls: lintian tells that as information only.
  lintian --pedantic --fail-on error,warning,pedantic "$deb" >"$tmp/lintian.txt" 2>&1
  rc=$?
  out=$(grep -v '^running with root privileges' "$tmp/lintian.txt")
  [ "$rc" = 0 ] || bad "lintian --pedantic (exit $rc):
$out"
  echo "lintian --pedantic: ${out:-no findings}"
else
  echo "lintian is not installed: not run"
fi
meta=$(ls "$tmp"/root/usr/share/metainfo/*.metainfo.xml 2>/dev/null)
[ -n "$meta" ] || bad "the package has no AppStream metainfo"
if [ -n "$meta" ] && command -v appstreamcli >/dev/null; then
  out=$(appstreamcli validate --no-net "$meta" 2>&1) || bad "appstreamcli validate: $out"
fi
echo "package: $(basename "$deb"), $(stat -c %s "$deb") bytes"
echo "Depends: $depends"
exit $fail
