#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (headless).
# SORTIE_PRESET=asan runs it under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${SORTIE_PRESET:-default}"
scripts/deps.sh
scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
