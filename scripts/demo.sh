#!/usr/bin/env bash
# Sets up, builds and runs the host's main job on the embedded demo database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
./build/host/talvo-host demo "$@"
