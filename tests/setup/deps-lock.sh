#!/usr/bin/env bash
# deps-lock.sh SOURCE WORK
# scripts/deps when another package manager holds apt's locks, as on a
# desktop right after boot: it waits for the lock with one line saying so,
# and gives up with a clear message after KALOVIN_APT_LOCK_TIMEOUT seconds.
# apt's state lives in WORK (APT_CONFIG), a lock there is held by a process
# of this test, and apt-get and dpkg-query are stand-ins: nothing is
# downloaded or installed, and the machine's own apt is never touched.
set -euo pipefail
src=$1 work=$2
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work/bin" "$work/state/lists" "$work/dpkg" "$work/cache/archives"
cat >"$work/apt.conf" <<CONF
Dir::State "$work/state";
Dir::State::status "$work/dpkg/status";
Dir::Cache "$work/cache";
CONF
: >"$work/dpkg/status"
export APT_CONFIG=$work/apt.conf
ln -s "$here/fake-apt-get" "$work/bin/apt-get"
# Every package is installed but xclip, which scripts/deps then installs.
cat >"$work/bin/dpkg-query" <<'SH'
#!/bin/sh
for a in "$@"; do case "$a" in -*|xclip) ;; *) echo "$a installed" ;; esac; done
SH
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/dpkg-query" "$work/bin/sudo"
export PATH=$work/bin:$PATH HOLDER_PID_FILE=$work/holder.pid APT_RECORD=$work/record

failures=0
fail() { echo "FAIL [$case]: $*" >&2; failures=$((failures + 1)); }
holder=
release() { [ -z "$holder" ] || { kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true; }; holder=; }
trap release EXIT
# hold LOCKFILE SECONDS: the lock held by a process of the test, released after SECONDS.
hold() {
  rm -f "$HOLDER_PID_FILE"
  "$here/holdlock" "$1" "$HOLDER_PID_FILE" &
  holder=$!
  for _ in $(seq 100); do [ -s "$HOLDER_PID_FILE" ] && break; sleep 0.05; done
  [ -s "$HOLDER_PID_FILE" ] || { fail "the test's lock holder did not start"; return 1; }
  ( sleep "$2"; kill "$holder" 2>/dev/null ) &
}

# case  group  lock held (none, lists, dpkg)  for seconds  timeout  apt fails at  | expected status  waiting lines  record
while read -r case group lock seconds timeout fails status waits record; do
  : >"$APT_RECORD"
  release
  case "$lock" in
    lists) hold "$work/state/lists/lock" "$seconds" ;;
    dpkg) hold "$work/dpkg/lock-frontend" "$seconds" ;;
  esac
  pid=$(cat "$HOLDER_PID_FILE" 2>/dev/null || true)
  rc=0
  out=$(cd "$src" && FAKE_APT_FAILS=$fails KALOVIN_APT_LOCK_TIMEOUT=$timeout timeout 60 scripts/deps "$group" 2>&1) || rc=$?
  release
  [ "$rc" -eq "$status" ] || fail "status $rc, not $status; it said: $out"
  said=$(grep -c '^scripts/deps: waiting up to' <<<"$out" || true)
  [ "$said" -eq "$waits" ] || fail "$said lines on waiting, not $waits; it said: $out"
  if [ "$waits" -gt 0 ] && ! grep -q "waiting up to $timeout s for another package manager to finish: process $pid (.*) holds the lock" <<<"$out"; then
    fail "the waiting line does not name the holder $pid; it said: $out"
  fi
  got=$(paste -sd, "$APT_RECORD")
  [ "$record" != none ] || record=
  [ "$got" = "${record//_/ }" ] || fail "apt-get did [${got}], not [${record//_/ }]"
  case "$status:$lock" in
    1:lists|1:dpkg) grep -q "still busy after $timeout s" <<<"$out" || fail "no word that it gave up waiting; it said: $out" ;;
    1:none) grep -q "could not install: xclip" <<<"$out" || fail "no word of what failed; it said: $out" ;;
  esac
  [ "$failures" -gt 0 ] || echo "ok [$case]"
done <<'CASES'
free                 test    none  0  30  -        0  0  update,install_xclip
lists-briefly        test    lists 2  30  -        0  1  update,install_xclip
dpkg-briefly         test    dpkg  2  30  -        0  1  update,install_xclip
lists-too-long       test    lists 30 2   -        1  1  none
dpkg-too-long        test    dpkg  30 2   -        1  1  update
another-failure      test    none  0  30  install  1  0  update
update-lists-briefly update  lists 2  30  -        0  1  update
update-too-long      update  lists 30 2   -        1  1  none
CASES

# A user who is not root, where sudo refuses and where there is no sudo:
# apt-get never runs, and scripts/deps says so and what to do instead.
mkdir -p "$work/user" "$work/nosudo"
cat >"$work/user/id" <<'SH'
#!/bin/sh
case "$1" in -u) echo 1000 ;; -un) echo newcomer ;; *) exec /usr/bin/id "$@" ;; esac
SH
cat >"$work/user/sudo" <<'SH'
#!/bin/sh
echo "Sorry, user newcomer may not run sudo on this machine." >&2
exit 1
SH
chmod +x "$work/user/id" "$work/user/sudo"
# What scripts/deps runs before it installs, and no sudo.
for tool in bash awk grep sort uniq cat; do ln -s "$(command -v "$tool")" "$work/nosudo/$tool"; done
ln -s "$work/user/id" "$work/nosudo/id"
ln -s "$work/bin/dpkg-query" "$work/nosudo/dpkg-query"
while read -r case path said; do
  : >"$APT_RECORD"
  rc=0
  out=$(cd "$src" && timeout 60 env PATH="$path" scripts/deps test 2>&1) || rc=$?
  [ "$rc" -eq 1 ] || fail "status $rc, not 1; it said: $out"
  [ ! -s "$APT_RECORD" ] || fail "apt-get ran: $(paste -sd, "$APT_RECORD")"
  grep -qF "${said//_/ }" <<<"$out" || fail "no word that ${said//_/ }; it said: $out"
  grep -qF "run 'scripts/deps test' once as root" <<<"$out" || fail "no word of what to do instead; it said: $out"
  if grep -qF 'apt-get output above' <<<"$out"; then fail "it points to apt-get's output, which never came: $out"; fi
  [ "$failures" -gt 0 ] || echo "ok [$case]"
done <<CASES
sudo-refuses $work/user:$PATH sudo_does_not_let_newcomer_run_apt-get
no-sudo      $work/nosudo     sudo_is_not_installed
CASES
[ "$failures" -eq 0 ] || { echo "FAIL: $failures problem(s)" >&2; exit 1; }
echo PASS
