#!/usr/bin/env bash
# Sets up and builds, runs the host's main job on the demo database, then serves
# the library's windows to a browser on 127.0.0.1 (it prints the address to open).
# Pass --no-ui to stop after the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
./build/host/talvo-host demo --database build/demo.db
if [ "${1:-}" != "--no-ui" ]; then
  ./build/host/talvo-host ui --db build/demo.db
fi
