#!/usr/bin/env bash
# Writes tests/support/test-costs.txt from the last ctest run in a build folder (build/ unless
# given): the time of each test that took 2 s or more. scripts/test.sh hands the list to ctest in
# a build folder that has run no test yet, so that the longest tests start first and the run does
# not end waiting on one that started late. Run it after a whole run that passed.
set -euo pipefail
cd "$(dirname "$0")/.."
data=${1:-build}/Testing/Temporary/CTestCostData.txt
awk '$1 == "---" { exit } $3 >= 2 { printf "%s 1 %.1f\n", $1, $3 }' "$data" | sort -k3,3nr -k1,1 > tests/support/test-costs.txt
