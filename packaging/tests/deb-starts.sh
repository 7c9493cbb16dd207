#!/usr/bin/env bash
# deb-starts.sh DEB WORKDIR APP_ID
# Checks what the .deb holds and what it depends on, unpacks it into a
# throwaway root and starts the unpacked program on a private Xvfb until its
# window is mapped. Exits 77 (skipped) only where a tool is missing.
set -euo pipefail
deb=$1 work=$2 id=$3

for tool in dpkg-deb Xvfb xdotool xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/deps test installs it)"
    exit 77
  fi
done
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
[ -f "$deb" ] || fail "no package at $deb"
echo "package: $deb"

# What it holds: everything under /usr, and the files of the program.
dpkg-deb -c "$deb" | awk '{print $6}' >"$work/contents"
if grep -v '^\./usr/' "$work/contents" | grep -v '^\./$' | grep -q .; then
  fail "files outside /usr: $(grep -v '^\./usr/' "$work/contents" | grep -v '^\./$' | tr '\n' ' ')"
fi
for f in usr/bin/kalovin "usr/share/applications/$id.desktop" "usr/share/icons/hicolor/16x16/apps/$id.png" \
         "usr/share/icons/hicolor/32x32/apps/$id.png" "usr/share/icons/hicolor/64x64/apps/$id.png" \
         "usr/share/icons/hicolor/128x128/apps/$id.png" "usr/share/metainfo/$id.metainfo.xml" \
         usr/share/doc/kalovin/copyright usr/share/doc/kalovin/changelog.Debian.gz usr/share/man/man1/kalovin.1.gz; do
  grep -qx "\./$f" "$work/contents" || fail "$f is not in the package"
done

# What it depends on: the computed libraries plus what is loaded at run time.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for p in libqt6widgets6 libc6 fonts-ipafont-gothic qt6-qpa-plugins; do
  [[ ", $depends," == *", $p"[\ ,]* ]] || fail "Depends lacks $p"
done
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no Description"

root=$work/root
dpkg-deb -x "$deb" "$root"

app='' xvfb=''
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null || true
}
trap cleanup EXIT
# shellcheck source=scripts/xvfb.sh disable=SC1091 # followed with shellcheck -x
. "$(dirname "$0")/../../scripts/xvfb.sh"
xvfb_display=
start_xvfb "$work" || fail "no X server"
export DISPLAY=$xvfb_display

# The program gets the private X server and nothing of a desktop session
# (a scale, font DPI, theme or Wayland socket would change the window it
# opens): this script runs in build/test-env's environment of the
# allow-list, and the program gets a home and runtime of its own.
mkdir -p "$work/home"
mkdir -m 700 "$work/runtime"
HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" "$root/usr/bin/kalovin" >"$work/app.log" 2>&1 &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --class kalovin | head -n1) || true
[ -n "$win" ] || { cat "$work/app.log" >&2; fail "the unpacked program's window did not appear"; }
kill -0 "$app" 2>/dev/null || fail "the program ended after its window appeared"
echo "window $win mapped"

# The menu entry's StartupWMClass is the window's class, so the desktop puts
# the window under the entry's icon.
class=$(xprop -id "$win" WM_CLASS | sed -n 's/.*= "[^"]*", "\([^"]*\)"$/\1/p')
wmclass=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
[ "$class" = "$wmclass" ] || fail "window class '$class', menu entry's StartupWMClass '$wmclass'"

# The window carries its icon in both sizes.
icons=$(xprop -id "$win" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
for s in 16 32; do
  [[ "$icons" == *"Icon ($s x $s)"* ]] || fail "window icon without ${s}x$s: '$icons'"
done
echo "PASS"
