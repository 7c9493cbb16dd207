#!/usr/bin/env bash
# lintian.sh DEB|DSC|CHANGES
# Debian's package checker, pedantic: no error and no warning may remain.
# Every tag it gives is printed, so the informational ones stay in sight.
#   LINTIAN_SUPPRESS=TAG,...  tags that an older lintian gives for its own
#                             age (scripts/test-debian), left out
set -euo pipefail
deb=$1
command -v lintian >/dev/null || { echo "FAIL: lintian is not installed (scripts/deps test installs it)" >&2; exit 1; }
[ -f "$deb" ] || { echo "FAIL: no package at $deb" >&2; exit 1; }

# lintian's own exit code also counts pedantic tags; the tags are judged here.
suppress=()
[ -z "${LINTIAN_SUPPRESS:-}" ] || { suppress=(--suppress-tags "$LINTIAN_SUPPRESS"); echo "left out: $LINTIAN_SUPPRESS"; }
tags=$(lintian --pedantic --display-info --show-overrides --no-tag-display-limit "${suppress[@]}" "$deb" 2>/dev/null) || true
echo "lintian --pedantic $(basename "$deb"):"
echo "${tags:-  (no tags)}"
bad=$(grep -E '^[EW]: ' <<<"$tags" || true)
[ -z "$bad" ] || { echo "FAIL: lintian errors or warnings:" >&2; echo "$bad" >&2; exit 1; }
echo "PASS"
