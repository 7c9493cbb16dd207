#!/usr/bin/env bash
# hardening.sh DEB WORKDIR TREE
# The packaged program is built hardened: hardening-check (devscripts) finds
# PIE, the stack protector, fortified functions, relro, immediate binding and
# control-flow protection. Stack-clash probes appear only in functions with
# frames larger than a page, which this program lacks, so there the check is
# that every compile of the package's tree TREE used the option; so it is
# for arm64's branch protection.
set -euo pipefail
deb=$1 work=$2 tree=$3
command -v hardening-check >/dev/null ||
  { echo "FAIL: hardening-check is not installed (Debian package devscripts; scripts/deps test installs it)" >&2; exit 1; }
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
dpkg-deb -x "$deb" "$work"
bin=$work/usr/bin/kalovin
# The architecture is the program's own: the arm64 package is checked on
# this machine too (scripts/arm64).
machine=$(readelf -h "$bin" | sed -n 's/^ *Machine: *//p')
# every_compile OPTION: every compile of the package's tree used OPTION.
every_compile() {
  local commands=$tree/compile_commands.json total with
  [ -f "$commands" ] || fail "no $commands to check $1 in"
  total=$(grep -c '"command":' "$commands")
  with=$(grep '"command":' "$commands" | grep -c -- "$1" || true)
  if [ "$total" -eq 0 ] || [ "$with" -ne "$total" ]; then fail "$1 in $with of $total compiles of $tree"; fi
  echo "$1 in all $total compiles of the package's tree"
}
# Branch protection (PAC/BTI) exists on arm64 only; amd64's counterpart is
# the control-flow protection (CET) checked below. A hardening-check that
# knows the option asks for it on every architecture unless told not to,
# and one that does not know it refuses it: so its --help decides (which
# ends with status 1).
options=(--verbose)
checks=("Position Independent Executable" "Stack protected" "Fortify Source functions"
        "Read-only relocations" "Immediate binding")
usage=$(hardening-check --help 2>&1 || true)
if [ "$machine" = AArch64 ]; then
  # Debian 12's arm64 start files carry no BTI or PAC mark, so the linker
  # gives the program none, and Debian 12's hardening-check knows CET only:
  # the compiles show the protection instead.
  options+=(--nocfprotection)
elif grep -q -- '--nobranchprotection' <<<"$usage"; then
  options+=(--nobranchprotection)
fi
[ "$machine" = AArch64 ] || checks+=("Control flow integrity")
report=$(hardening-check "${options[@]}" "$bin") || { echo "$report"; fail "hardening-check failed"; }
echo "$report"
for check in "${checks[@]}"; do
  grep -q "^ $check: yes" <<<"$report" || fail "$check: not yes"
done
[ "$machine" != AArch64 ] || every_compile -mbranch-protection=standard
grep -q '^ Stack clash protection: yes' <<<"$report" || every_compile -fstack-clash-protection
echo "PASS"
