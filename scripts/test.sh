#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (headless).
# SORTIE_PRESET=asan runs it under AddressSanitizer and UndefinedBehaviorSanitizer.
# With clang present the fuzz targets then run briefly too (scripts/fuzz.sh); SORTIE_FUZZ_RUN=0
# leaves them out.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${SORTIE_PRESET:-default}"
scripts/deps.sh
scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
if [ "${SORTIE_FUZZ_RUN:-1}" != 0 ]; then
  scripts/fuzz.sh
fi
