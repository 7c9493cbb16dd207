#!/usr/bin/env bash
# packaging/build-deb.sh SOURCE DIR OUT [DPKG-BUILDPACKAGE-OPTION...]
# The package as it ships: dpkg-buildpackage (debian/) in a copy of SOURCE
# at DIR/kalovin-<version>, the binary packages (the program's and its
# -dbgsym) copied into OUT. Options go to dpkg-buildpackage (default: -b;
# -S or none for the source package too, beside the copy in DIR, with the
# orig tarball of scripts/source-tarball; -a arm64 to cross-build). Prints
# the program's .deb's path last. `make package` and the packaging tests
# both build it this way.
#   KALOVIN_MAINTAINER='Name <address>'   the package's maintainer and the
#                     changelog's signature, in the copy
#   KALOVIN_ORIG=FILE the orig tarball of a source package (default: the
#                     tree's, scripts/source-tarball --worktree), unpacked
#                     for the build: make release gives its own
#   JOBS              parallel jobs (default: all processors)
set -euo pipefail
src=$1 dir=$2 out=$3
shift 3
options=("$@")
[ ${#options[@]} -gt 0 ] || options=(-b)
me=build-deb.sh

# The same commit gives the same .deb, byte for byte, wherever and whenever
# it is built, from its checkout or from its release tarball. The one time
# that reaches the package (every member's mtime, the resources that rcc
# compiles into the program) is the source's own: the last commit's
# (scripts/source-date-epoch, which also reads a tarball's, and stops where
# git refuses the checkout). A SOURCE_DATE_EPOCH already given wins over
# the changelog's date, which dpkg-buildpackage would take otherwise.
SOURCE_DATE_EPOCH=$("$src/scripts/source-date-epoch" "$src")
export SOURCE_DATE_EPOCH
# What the builder's session sets must not reach it either: the modes of the
# directories and of the archive's members follow the umask, and the tools'
# messages and dates the locale and the zone.
umask 022
export LC_ALL=C.UTF-8 TZ=UTC
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=${JOBS:-$(nproc)}"

version=$("$src/scripts/version")
mkdir -p "$dir" "$out"
dir=$(cd "$dir" && pwd)
tree=$dir/kalovin-$version
rm -rf "$tree" "$dir"/kalovin_"$version"* "$dir"/kalovin-dbgsym_*
# The tree as it is now, uncommitted edits included: for a source package
# as the orig tarball it carries (scripts/source-tarball, from a checkout),
# unpacked; for the binary packages alone as a copy of the files git knows
# or would add (which only reads the repository), or of a release tarball,
# which has no git, as it is.
source=
case " ${options[*]} " in *" -S "* | *" -F "* | *" --build=source"* | *" --build=full"*) source=1 ;; esac
if [ -n "$source" ]; then
  [ -e "$src/.git" ] || { echo "$me: a source package is made from a git checkout" >&2; exit 1; }
  if [ -n "${KALOVIN_ORIG:-}" ]; then
    cp "$KALOVIN_ORIG" "$dir/kalovin_$version.orig.tar.xz"
  else
    "$src/scripts/source-tarball" --worktree "$dir/kalovin_$version.orig.tar.xz"
  fi
  tar -C "$dir" -xJf "$dir/kalovin_$version.orig.tar.xz"
elif [ -e "$src/.git" ]; then
  mkdir -p "$tree"
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar -c --null -T -) | tar -x -C "$tree"
else
  mkdir -p "$tree"
  (cd "$src" && tar -c --exclude='./build*' --exclude='./obj-*' --exclude='./debian/.debhelper' .) | tar -x -C "$tree"
fi
# Every file of the copy has the one time: dpkg-deb lowers later times to
# SOURCE_DATE_EPOCH but keeps earlier ones, such as a checkout's own.
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
if [ -n "${KALOVIN_MAINTAINER:-}" ]; then
  sed -i "s/^Maintainer: .*/Maintainer: $KALOVIN_MAINTAINER/" "$tree/debian/control"
  sed -i "1,/^ -- /s/^ -- .*  \(.*\)$/ -- $KALOVIN_MAINTAINER  \1/" "$tree/debian/changelog"
fi

(cd "$tree" && dpkg-buildpackage -us -uc "${options[@]}") >"$dir/build.log" 2>&1 ||
  { tail -n 40 "$dir/build.log" >&2; echo "$me: dpkg-buildpackage failed (log: $dir/build.log)" >&2; exit 1; }
debs=()
for deb in "$dir"/kalovin_"$version"-*.deb "$dir"/kalovin-dbgsym_"$version"-*.deb; do
  [ -f "$deb" ] && debs+=("$deb")
done
[ ${#debs[@]} -gt 0 ] || [ "${options[*]}" = -S ] ||
  { echo "$me: dpkg-buildpackage made no .deb (log: $dir/build.log)" >&2; exit 1; }
[ ${#debs[@]} -eq 0 ] || cp "${debs[@]}" "$out/"
for deb in "${debs[@]}"; do
  case "$deb" in */kalovin-dbgsym_*) ;; *) echo "$out/$(basename "$deb")" ;; esac
done
