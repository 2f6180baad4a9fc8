#!/usr/bin/env bash
# Runs the whole browser suite of a built tree several rounds in a row while every core is kept
# busy, and prints the tests that failed in each round. Not part of CI: a test that passes only
# on an idle machine fails here.
# Usage: scripts/e2e-loaded.sh BUILD_DIR [ROUNDS]
#   E2E_TESTS  ctest -R pattern of the browser tests (default: _e2e_)
#   E2E_JOBS   tests run at once (default: the number of cores)
#   E2E_STRESS busy workers beside them (default: the number of cores)
set -euo pipefail

build=${1:?usage: scripts/e2e-loaded.sh BUILD_DIR [ROUNDS]}
rounds=${2:-3}
pattern=${E2E_TESTS:-_e2e_}
cores=$(nproc)
jobs=${E2E_JOBS:-$cores}
stress=${E2E_STRESS:-$cores}
[ -f "$build/CTestTestfile.cmake" ] || { echo "$build is not a configured build folder" >&2; exit 2; }

if ! command -v stress-ng >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends stress-ng
fi

stress-ng --cpu "$stress" --quiet &
load=$!
trap 'kill "$load" 2>/dev/null; wait "$load" 2>/dev/null || true' EXIT

total=0
for round in $(seq 1 "$rounds"); do
  log="$build/Testing/Temporary/LastTestsFailed.log"
  rm -f "$log"
  start=$SECONDS
  ctest --test-dir "$build" -R "$pattern" -j "$jobs" --output-on-failure > "$build/e2e-loaded-$round.log" 2>&1 || true
  failed=$( [ -f "$log" ] && cut -d: -f2 "$log" || true )
  count=$(printf '%s' "$failed" | grep -c . || true)
  total=$((total + count))
  echo "round $round: $count failed in $((SECONDS - start)) s (output in $build/e2e-loaded-$round.log)"
  [ -n "$failed" ] && printf '  %s\n' $failed
done
echo "$total failures in $rounds rounds of $jobs tests at once beside stress-ng --cpu $stress on $cores cores"
[ "$total" -eq 0 ]
