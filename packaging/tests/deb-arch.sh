#!/usr/bin/env bash
# deb-arch.sh DEB ARCH MACHINE WORKDIR
# A package built for another architecture than this machine's is of that
# architecture throughout: its Architecture field is ARCH (Debian's name,
# arm64), every ELF file it holds is for MACHINE (readelf's name, AArch64),
# and its Depends name the libraries the program links, as dpkg-shlibdeps
# found them, with what is loaded at run time.
set -euo pipefail
deb=$1 arch=$2 machine=$3 work=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package at $deb"

field=$(dpkg-deb -f "$deb" Architecture)
[ "$field" = "$arch" ] || fail "Architecture: $field, not $arch"
echo "Architecture: $field"

rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work"
elves=0
while IFS= read -r -d '' f; do
  [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
  elves=$((elves + 1))
  m=$(readelf -h "$f" | sed -n 's/^ *Machine: *//p')
  [ "$m" = "$machine" ] || fail "${f#"$work"} is for $m, not $machine"
  echo "${f#"$work"}: $m"
done < <(find "$work" -type f -print0)
[ "$elves" -gt 0 ] || fail "no program in the package"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libqt6gui6 libqt6core6 libc6 libstdc++6 libxcb1 libfontconfig1 fonts-ipafont-gothic qt6-qpa-plugins; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p"
done
echo "PASS"
