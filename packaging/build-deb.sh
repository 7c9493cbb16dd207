#!/usr/bin/env bash
# packaging/build-deb.sh SOURCE DIR OUT [CMAKE_ARG...]
# The package as it ships: a Release build in DIR (preset package, hardened
# with Debian's build flags), CPack's .deb of it copied into OUT. Prints the
# .deb's path last. `make package` and the packaging tests both build it this
# way.
set -euo pipefail
src=$1 dir=$2 out=$3
shift 3

mkdir -p "$dir" "$out"
cmake -S "$src" --preset package -B "$dir" "$@" >"$dir/configure.log" 2>&1 ||
  { cat "$dir/configure.log" >&2; exit 1; }
# The package holds the program, the theme icons and the documents; nothing
# else need be built.
cmake --build "$dir" -j "${JOBS:-$(nproc)}" --target kalovin kalovin_theme_icons kalovin_docs >&2

rm -rf "$dir/packages"
cpack --config "$dir/CPackConfig.cmake" -B "$(cd "$dir" && pwd)/packages" >"$dir/cpack.log" 2>&1 || {
  cat "$dir/cpack.log" >&2
  exit 1
}
debs=("$dir"/packages/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "build-deb.sh: expected one .deb in $dir/packages" >&2; exit 1; }
cp "${debs[0]}" "$out/"
echo "$out/$(basename "${debs[0]}")"
