# shellcheck shell=bash
# Sourced by scripts/test-desktop and tests/e2e/polluted-env.sh.
# desktop_session RUN DISPLAY BUS: sets the array desktop_session to the
# NAME=VALUE pairs of tests/desktop-session.list for this run (RUN, DISPLAY
# and BUS in place of @RUN@, @DISPLAY@ and @BUS@), for env.
desktop_session() {
  local line
  desktop_session=()
  while IFS= read -r line; do
    case $line in '' | '#'*) continue ;; esac
    line=${line//@RUN@/$1}
    line=${line//@DISPLAY@/$2}
    line=${line//@BUS@/$3}
    desktop_session+=("$line")
  done <"$(dirname "${BASH_SOURCE[0]}")/desktop-session.list"
}
