#!/usr/bin/env bash
# packaging/build-deb.sh SOURCE DIR OUT [CMAKE_ARG...]
# The package as it ships: a Release build in DIR (preset package, hardened
# with Debian's build flags), CPack's .deb of it copied into OUT. Prints the
# .deb's path last. `make package` and the packaging tests both build it this
# way.
set -euo pipefail
src=$1 dir=$2 out=$3
shift 3

# The same commit gives the same .deb, byte for byte, wherever and whenever
# it is built, from its checkout or from its release tarball. The one time
# that reaches the package (every member's mtime, the resources that rcc
# compiles into the program) is the source's own: the last commit's
# (scripts/source-date-epoch, which also reads a tarball's, and stops where
# git refuses the checkout). A SOURCE_DATE_EPOCH already given wins.
SOURCE_DATE_EPOCH=$("$src/scripts/source-date-epoch" "$src")
export SOURCE_DATE_EPOCH
# What the builder's session sets must not reach it either: the modes of the
# directories and of the archive's members follow the umask, and the tools'
# messages and dates the locale and the zone.
umask 022
export LC_ALL=C.UTF-8 TZ=UTC

mkdir -p "$dir" "$out"
cmake -S "$src" --preset package -B "$dir" "$@" >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log" >&2; exit 1; }
# rcc writes the time into the resources only when it compiles them: a tree
# last built for another time is rebuilt from scratch.
clean=()
[ "$(cat "$dir/source-date-epoch" 2>/dev/null)" = "$SOURCE_DATE_EPOCH" ] || clean=(--clean-first)
# The package holds the program, the theme icons and the documents; nothing
# else need be built.
cmake --build "$dir" "${clean[@]}" -j "${JOBS:-$(nproc)}" --target kalovin kalovin_theme_icons kalovin_docs >&2
echo "$SOURCE_DATE_EPOCH" >"$dir/source-date-epoch"

rm -rf "$dir/packages"
cpack --config "$dir/CPackConfig.cmake" -B "$(cd "$dir" && pwd)/packages" >"$dir/cpack.log" 2>&1 || {
  cat "$dir/cpack.log" >&2
  exit 1
}
debs=("$dir"/packages/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "build-deb.sh: expected one .deb in $dir/packages" >&2; exit 1; }
# CPack's Installed-Size adds up the sizes of the staged directories too,
# which the file system decides (4 KiB each on ext4, a few bytes on tmpfs),
# so the .deb followed the file system it was built on. It is packed again
# with dpkg-deb (which sorts the members and takes their times from
# SOURCE_DATE_EPOCH), its size counted as dpkg-gencontrol counts it: each
# file's and link's KiB, rounded up, and 1 for anything else.
raw=$dir/packages/raw
rm -rf "$raw"
dpkg-deb --raw-extract "${debs[0]}" "$raw"
size=$(find "$raw" -mindepth 1 -path "$raw/DEBIAN" -prune -o -printf '%y %s\n' |
       awk '{ s += ($1 == "f" || $1 == "l") ? int(($2 + 1023) / 1024) : 1 } END { print s }')
sed -i "s/^Installed-Size: .*/Installed-Size: $size/" "$raw/DEBIAN/control"
dpkg-deb --root-owner-group -Zgzip --build "$raw" "${debs[0]}" >/dev/null
cp "${debs[0]}" "$out/"
echo "$out/$(basename "${debs[0]}")"
