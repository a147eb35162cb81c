#!/usr/bin/env bash
# Installs what is missing, builds, and runs the game. Extra arguments go to sortie.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/bin/sortie "$@"
