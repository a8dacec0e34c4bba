#!/usr/bin/env bash
# Sets up, builds and starts the converter window: only what that needs (the preset run leaves
# out the tests, benchmarks, Windows cross builds and the PostgreSQL extension).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake --preset run >/dev/null
cmake --build --preset run
exec build/run/src/app/onecid-gui "$@"
