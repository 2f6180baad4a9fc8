#!/usr/bin/env bash
# Runs ctest with its arguments under a temporary folder of the run's own (TMPDIR), removed
# after it, and fails if the run left anything new in /tmp: a test writes its files where
# TMPDIR says and removes them.
set -euo pipefail
# The compiler's own temporaries (ccXXXXXX.s) come and go with builds running beside the tests.
listing() { find /tmp -mindepth 1 -maxdepth 1 -printf '%f\n' | grep -Ev '^cc[[:alnum:]]{6}\.[[:alnum:]]+$' | sort; }
before=$(listing)
private=$(mktemp -d /tmp/talvo-ctest-XXXXXX)
trap 'rm -rf "$private"' EXIT
status=0
TMPDIR="$private" ctest "$@" || status=$?
rm -rf "$private"
left=$(comm -13 <(echo "$before") <(listing))
if [ -n "$left" ]; then
  echo "The tests left these in /tmp:" >&2
  echo "$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
