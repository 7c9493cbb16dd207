#!/usr/bin/env bash
# reproducible.sh DEB SOURCE WORKDIR [DPKG-BUILDPACKAGE-OPTION...]
# The package is reproducible: DEB (and its -dbgsym beside it) was built
# from SOURCE by build-deb.sh;
# this builds it a second time from a copy of SOURCE in another directory
# (files of other mtimes, a build tree of another path), later, under another
# time zone, locale and umask, and wants the same bytes. Where they differ it
# names the first differing member of the .deb, the first differing file in
# it and how it differs.
set -euo pipefail
deb=$1 src=$2 work=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package at $deb"
src=$(cd "$src" && pwd -P)

rm -rf "$work"
mkdir -p "$work/source-copy"
copy=$work/source-copy
# The copy holds what the tree holds now, edits not yet committed included;
# in a git checkout it gets the same HEAD, whose time the package takes.
top=$(git -C "$src" rev-parse --show-toplevel 2>/dev/null || true)
if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$src" ]; then
  git clone -q --shared --no-checkout "$src" "$copy"
  (cd "$src" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar -c --null -T -) | tar -x -m -C "$copy"
else
  (cd "$src" && tar -c --exclude='./build*' .) | tar -x -m -C "$copy"
fi

echo "second build in $copy"
(
  umask 077
  export TZ=Pacific/Kiritimati LC_ALL=C LANG=ja_JP.UTF-8
  "$copy/packaging/build-deb.sh" "$copy" "$work/tree" "$work/out" "$@" >"$work/build.log" 2>&1
) || { tail -n 40 "$work/build.log" >&2; fail "the second build failed (log: $work/build.log)"; }
second=$work/out/$(basename "$deb")
[ -f "$second" ] || fail "the second build made no $(basename "$deb")"

# No path of either build's machine is left in the program: source and build
# directories are mapped to "." at compile time.
mkdir -p "$work/second"
dpkg-deb -x "$second" "$work/second"
for dir in "$src" "$copy" "$work" "$(dirname "$(dirname "$deb")")"; do
  if strings -a "$work/second/usr/bin/kalovin" | grep -F -- "$dir" >"$work/paths"; then
    fail "the program holds paths of its build ($dir): $(head -n3 "$work/paths" | tr '\n' ' ')"
  fi
done

# The program's package, then its debug symbols' (whose DWARF holds the
# build's paths where any are left).
dbgsym=$(dirname "$deb")/$(basename "$deb" | sed 's/^kalovin_/kalovin-dbgsym_/')
pairs=("$deb" "$second")
[ ! -f "$dbgsym" ] || pairs+=("$dbgsym" "$work/out/$(basename "$dbgsym")")
differ=()
for ((i = 0; i < ${#pairs[@]}; i += 2)); do
  one=${pairs[i]} two=${pairs[i + 1]}
  [ -f "$two" ] || fail "the second build made no $(basename "$two")"
  sum1=$(sha256sum <"$one" | cut -d' ' -f1)
  sum2=$(sha256sum <"$two" | cut -d' ' -f1)
  echo "first:  $sum1  $one"
  echo "second: $sum2  $two"
  [ "$sum1" = "$sum2" ] && continue
  "$here/deb-compare.sh" "$one" "$two" "$work/compare-$i" >&2 || true
  differ+=("$(basename "$one")")
done
[ ${#differ[@]} -eq 0 ] || fail "the two builds differ: ${differ[*]} (all kept: $(dirname "$deb"), $work/out)"
echo "PASS: both builds gave the same packages"
