#!/usr/bin/env bash
# dbgsym.sh DEB DBGSYM WORKDIR
# The program's debug information is in the -dbgsym package that
# dh_strip makes: the packaged program has a build ID, and DBGSYM holds
# /usr/lib/debug/.build-id/<first two digits>/<the rest>.debug with the
# same ID and DWARF sections, which a debugger finds by that ID.
set -euo pipefail
deb=$1 dbgsym=$2 work=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$deb" ] || fail "no package at $deb"
[ -f "$dbgsym" ] || fail "no -dbgsym package at $dbgsym (was the program built without -g?)"
rm -rf "$work"
mkdir -p "$work/deb" "$work/dbgsym"
dpkg-deb -x "$deb" "$work/deb"
dpkg-deb -x "$dbgsym" "$work/dbgsym"

id=$(readelf -n "$work/deb/usr/bin/kalovin" | sed -n 's/.*Build ID: *//p')
[ -n "$id" ] || fail "the packaged program has no build ID"
debug=$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug
[ -f "$debug" ] || fail "no ${debug#"$work/dbgsym"} in $(basename "$dbgsym"): $(cd "$work/dbgsym" && find . -type f | tr '\n' ' ')"
[ "$(readelf -n "$debug" 2>/dev/null | sed -n 's/.*Build ID: *//p')" = "$id" ] || fail "the .debug file's build ID is not the program's"
readelf -S -W "$debug" 2>/dev/null | grep -qE '\.debug_info|\.zdebug_info' || fail "the .debug file has no DWARF"
readelf -S -W "$work/deb/usr/bin/kalovin" | grep -qE '\.debug_info' && fail "the packaged program is not stripped"
echo "build ID $id: ${debug#"$work/dbgsym"}"
echo "Depends of $(basename "$dbgsym"): $(dpkg-deb -f "$dbgsym" Depends)"
echo "PASS"
