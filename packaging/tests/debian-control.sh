#!/usr/bin/env bash
# debian-control.sh SOURCE
# debian/ and the rest of the tree say the same:
#   - the packages scripts/deps installs to build the program (build_pkgs)
#     are the Build-Depends of debian/control, beside build-essential's,
#     which Build-Depends leaves out, and debhelper's;
#   - the changelog's upstream version is project()'s (scripts/version);
#   - the Homepage is the one the metainfo names.
set -euo pipefail
src=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
control=$src/debian/control

# The build group, as scripts/deps lists it.
list=$(sed -n '/^build_pkgs=(/,/^)/p' "$src/scripts/deps")
[ -n "$list" ] || fail "no build_pkgs=( ... ) in scripts/deps"
build_pkgs=()
eval "$list"
[ ${#build_pkgs[@]} -gt 0 ] || fail "build_pkgs of scripts/deps is empty"
# Build-Depends: the names, without versions, architectures or profiles.
depends=$(awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, ""); print; next }
               on && /^[ \t]/ { print; next } { on = 0 }' "$control" |
          tr ',' '\n' | sed 's/[[(<].*//; s/:.*//; s/[[:space:]]//g' | sed '/^$/d' | sort -u)
[ -n "$depends" ] || fail "no Build-Depends in $control"
essential="build-essential g++ gcc make dpkg-dev libc6-dev"
want=$(printf '%s\n' "${build_pkgs[@]}" | grep -vxF -f <(tr ' ' '\n' <<<"$essential") | sort -u)
have=$(grep -vx 'debhelper-compat' <<<"$depends")
only_deps=$(comm -23 <(echo "$want") <(echo "$have"))
only_control=$(comm -13 <(echo "$want") <(echo "$have"))
[ -z "$only_deps" ] || fail "scripts/deps builds with ${only_deps//$'\n'/ }, which Build-Depends lacks"
[ -z "$only_control" ] || fail "Build-Depends names ${only_control//$'\n'/ }, which scripts/deps' build_pkgs lacks"
echo "Build-Depends and scripts/deps: ${have//$'\n'/ }"

version=$("$src/scripts/version")
upstream=$(sed -n '1s/^kalovin (\([^-)]*\)-[^)]*).*/\1/p' "$src/debian/changelog")
[ "$upstream" = "$version" ] || fail "debian/changelog's version ${upstream:-(none)}, project()'s $version"
echo "version: $version"

homepage=$(sed -n 's/^Homepage: //p' "$control")
meta=$(sed -n 's:.*<url type="homepage">\(.*\)</url>.*:\1:p' "$src/packaging/io.github.kalovin.Kalovin.metainfo.xml.in")
[ -n "$homepage" ] || fail "no Homepage in $control"
[ "$homepage" = "$meta" ] || fail "Homepage '$homepage', the metainfo's '$meta'"
echo "Homepage: $homepage"
echo "PASS"
