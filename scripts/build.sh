#!/usr/bin/env bash
# Configures and builds the default preset into build/ (executables in build/bin/).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)"
