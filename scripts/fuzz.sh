#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (the "fuzz" preset, build-fuzz/) and runs each
# for a short bounded time (SORTIE_FUZZ_SECONDS, default 15). Crashing inputs are written to
# build-fuzz/fuzz/; each one found becomes a named test of the reader it broke.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++-14 >/dev/null; then
  echo "fuzz: clang++-14 not found, no fuzz run"
  exit 0
fi
cmake --preset fuzz -DSORTIE_FUZZ_SECONDS="${SORTIE_FUZZ_SECONDS:-15}" >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
ctest --preset fuzz
