#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite (headless).
# SORTIE_PRESET=asan runs it under AddressSanitizer and UndefinedBehaviorSanitizer.
# Where clang++-14 is present, the default run then builds the fuzz targets with clang and runs
# each briefly (scripts/fuzz.sh, SORTIE_FUZZ_SECONDS each, default 5); SORTIE_FUZZ_RUN=0 leaves
# that out, SORTIE_FUZZ_RUN=1 asks for it with any preset.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${SORTIE_PRESET:-default}"
scripts/deps.sh
scripts/build.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
fuzz="${SORTIE_FUZZ_RUN:-auto}"
if [ "$fuzz" = auto ] && [ "$preset" = default ] && command -v clang++-14 >/dev/null; then
  fuzz=1
fi
if [ "$fuzz" = 1 ]; then
  SORTIE_FUZZ_SECONDS="${SORTIE_FUZZ_SECONDS:-5}" scripts/fuzz.sh
fi
