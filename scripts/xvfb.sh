# shellcheck shell=bash
# Sourced by the shell scripts that need a private X server:
#   . scripts/xvfb.sh; start_xvfb DIR [SCREEN]
# starts Xvfb on a display it picks free (-displayfd), with its log in
# DIR/xvfb.log and the screen SCREEN (default 1024x768x24), and sets xvfb
# (its process id, to end it) and xvfb_display (:N). Fails, with the log,
# when the server is not ready within ten seconds.
start_xvfb() {
  local dir=$1 screen=${2:-1024x768x24}
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
  xvfb=$!
  local _
  for _ in $(seq 200); do
    [ -s "$dir/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$dir/display" ]; then
    cat "$dir/xvfb.log" >&2
    echo "Xvfb did not start" >&2
    return 1
  fi
  # shellcheck disable=SC2034 # the caller's
  xvfb_display=:$(head -n1 "$dir/display")
}
