#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# ctest starts the longest tests first when it knows their times: a build folder that has run no
# test yet takes them from tests/support/test-costs.txt (scripts/test-costs.sh writes it).
costs=build/Testing/Temporary/CTestCostData.txt
if [ ! -e "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  cp tests/support/test-costs.txt "$costs"
fi
# Three slots a core: a GoogleTest process takes three (TALVO_CPU_TEST_SLOTS in
# cmake/Talvo.cmake), a browser test, which mostly waits on its page, one.
bash scripts/ctest-private-tmp.sh --test-dir build --output-on-failure --parallel "$((3 * $(nproc)))"
