#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (headless).
# SORTIE_PRESET=asan runs it under AddressSanitizer and UndefinedBehaviorSanitizer.
# SORTIE_FUZZ_RUN=1 then builds the fuzz targets with clang and runs each briefly
# (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${SORTIE_PRESET:-default}"
scripts/deps.sh
scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
if [ "${SORTIE_FUZZ_RUN:-0}" = 1 ]; then
  scripts/fuzz.sh
fi
