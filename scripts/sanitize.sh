#!/usr/bin/env bash
# Builds everything with the address and undefined-behaviour sanitizers in
# build-sanitize/ and runs every test there. Slow, so not part of CI; run it after
# scripts/setup.sh has installed the packages. Extra arguments go to ctest.
# Leaks of third-party libraries are suppressed in scripts/sanitizers/lsan.supp.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${TALVO_SANITIZE_BUILD:-build-sanitize}
jobs=${TALVO_SANITIZE_JOBS:-$(nproc)}

sanitizers="-fsanitize=address,undefined"
# Under the sanitizers GCC 12 reports false maybe-uninitialized warnings inside libstdc++ (regex).
flags="$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer -Wno-maybe-uninitialized"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
cmake --build "$build" --parallel "$jobs"

export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export LSAN_OPTIONS="suppressions=$root/scripts/sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
bash scripts/ctest-private-tmp.sh --test-dir "$build" --output-on-failure --parallel "$jobs" "$@"
