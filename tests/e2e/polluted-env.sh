#!/usr/bin/env bash
# Runs a command inside a developer's desktop session as the end-to-end suite
# must not see it: a dark qt6ct scheme, scale factors and font DPI, another
# style, GTK's dark theme, input methods, accessibility, a foreign locale, the
# user's own X display, session bus and configuration (fontconfig without
# anti-aliasing, Qt's debug logging). A hermetic scenario passes in it as it
# passes without it.
#   tests/e2e/polluted-env.sh ctest --test-dir build -L e2e -j 6 --output-on-failure
#   POLLUTED_DISPLAY=dead tests/e2e/polluted-env.sh ...   DISPLAY names no server
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: tests/e2e/polluted-env.sh COMMAND [ARGS...]" >&2; exit 2; }

tmp=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# The user's configuration: qt6ct's "darker" scheme, GTK's dark theme, no
# anti-aliasing and sub-pixel order, every Qt debug message.
config=$tmp/home/.config
mkdir -p "$config/qt6ct" "$config/gtk-3.0" "$config/fontconfig" "$config/QtProject" \
  "$tmp/home/.local/share" "$tmp/home/.cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
printf '[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\n' \
  >"$config/qt6ct/qt6ct.conf"
printf '[Settings]\ngtk-theme-name=Adwaita-dark\ngtk-font-name=Sans 14\n' >"$config/gtk-3.0/settings.ini"
cat >"$config/fontconfig/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
  </match>
</fontconfig>
EOF
printf '[Rules]\n*.debug=true\n' >"$config/QtProject/qtlogging.ini"

# The user's own X display, alive (a server of its own) or dead; a dead
# Wayland socket; a live session bus.
if [ "${POLLUTED_DISPLAY:-alive}" = alive ]; then
  # shellcheck source=scripts/xvfb.sh
  . "$(dirname "$0")/../../scripts/xvfb.sh"
  start_xvfb "$tmp" 800x600x24 || exit 1
  pids+=("$xvfb")
  display=$xvfb_display
else
  display=:99
fi
dbus-daemon --session --nofork --nosyslog --print-address=3 3>"$tmp/bus" 2>/dev/null &
pids+=($!)
for _ in $(seq 200); do [ -s "$tmp/bus" ] && break; sleep 0.05; done
touch "$tmp/Xauthority"

# The session's variables (tests/desktop-session.list), the locale among
# them, through env, which does not try the locale on itself as the shell
# would.
# shellcheck source=tests/desktop-session.sh
. "$(dirname "$0")/../desktop-session.sh"
desktop_session "$tmp" "$display" "$(head -n1 "$tmp/bus")"
env "${desktop_session[@]}" "$@"
