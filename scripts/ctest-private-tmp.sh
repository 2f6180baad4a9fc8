#!/usr/bin/env bash
# Runs ctest with its arguments under a temporary folder of the run's own, removed after it, and
# fails if the run left anything in it: a test writes its files where TMPDIR says and removes them.
# Where a process may have mounts of its own and the tree is not in /tmp, the run's folder is
# mounted over /tmp, so a test that writes to /tmp directly is caught too and nothing else on the
# machine shows in it. Elsewhere the run can only compare the machine's /tmp before and after, which
# other programs change too: what it finds there is reported, and only the run's own folder fails it.
set -euo pipefail
private=$(mktemp -d /tmp/talvo-ctest-XXXXXX)
chmod 1777 "$private"
trap 'rm -rf "$private"' EXIT
status=0
# A tree that itself lies in /tmp would vanish under the mount: there the run compares instead.
if [[ "$(pwd -P)/" != /tmp/* ]] && unshare --mount --propagation private true 2>/dev/null; then
  PRIVATE="$private" unshare --mount --propagation private \
    bash -c 'mount --bind "$PRIVATE" /tmp && TMPDIR=/tmp exec ctest "$@"' ctest "$@" || status=$?
  left=$(find "$private" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
else
  # The compiler's own temporaries (ccXXXXXX.s) come and go with builds running beside the tests.
  listing() { find /tmp -mindepth 1 -maxdepth 1 -printf '%f\n' | grep -Ev '^cc[[:alnum:]]{6}\.[[:alnum:]]+$' | sort; }
  before=$(listing)
  TMPDIR="$private" ctest "$@" || status=$?
  appeared=$(comm -13 <(echo "$before") <(listing) | grep -vx "$(basename "$private")" || true)
  if [ -n "$appeared" ]; then
    echo "These appeared in /tmp during the run (a test, or another program on the machine):" >&2
    echo "$appeared" >&2
  fi
  left=$(ls -A "$private")
fi
if [ -n "$left" ]; then
  echo "The tests left these in the temporary folder:" >&2
  echo "$left" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
