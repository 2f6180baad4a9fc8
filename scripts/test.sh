#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# Three slots a core: a GoogleTest process takes three (TALVO_CPU_TEST_SLOTS in
# cmake/Talvo.cmake), a browser test, which mostly waits on its page, one.
bash scripts/ctest-private-tmp.sh --test-dir build --output-on-failure --parallel "$((3 * $(nproc)))"
