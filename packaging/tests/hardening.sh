#!/usr/bin/env bash
# hardening.sh DEB WORKDIR TREE
# The packaged program is built hardened: hardening-check (devscripts) finds
# PIE, the stack protector, fortified functions, relro, immediate binding and
# control-flow protection. Stack-clash probes appear only in functions with
# frames larger than a page, which this program lacks, so there the check is
# that every compile of the package's tree TREE used the option.
set -euo pipefail
deb=$1 work=$2 tree=$3
command -v hardening-check >/dev/null ||
  { echo "FAIL: hardening-check is not installed (Debian package devscripts; scripts/deps test installs it)" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work"
bin=$work/usr/bin/kalovin
# Branch protection (PAC/BTI) exists on arm64 only; amd64's counterpart is
# the control-flow protection checked below. A hardening-check that knows the
# option asks for it on every architecture unless told not to, and one that
# does not know it refuses it: so its --help decides (which ends with status 1).
options=(--verbose)
usage=$(hardening-check --help 2>&1 || true)
if [ "$(dpkg --print-architecture)" != arm64 ] && grep -q -- '--nobranchprotection' <<<"$usage"; then
  options+=(--nobranchprotection)
fi
report=$(hardening-check "${options[@]}" "$bin") || { echo "$report"; fail "hardening-check failed"; }
echo "$report"
for check in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
             "Read-only relocations" "Immediate binding" "Control flow integrity"; do
  grep -q "^ $check: yes" <<<"$report" || fail "$check: not yes"
done
if ! grep -q '^ Stack clash protection: yes' <<<"$report"; then
  commands=$tree/compile_commands.json
  [ -f "$commands" ] || fail "no $commands to check the stack-clash option in"
  total=$(grep -c '"command":' "$commands")
  with=$(grep '"command":' "$commands" | grep -c -- '-fstack-clash-protection' || true)
  [ "$total" -gt 0 ] && [ "$with" -eq "$total" ] ||
    fail "-fstack-clash-protection in $with of $total compiles of $tree"
  echo "-fstack-clash-protection in all $total compiles of the package's tree"
fi
echo "PASS"
