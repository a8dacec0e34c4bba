#!/usr/bin/env bash
# Sets up, builds and starts the converter window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target onecid-gui
exec build/default/src/app/onecid-gui "$@"
