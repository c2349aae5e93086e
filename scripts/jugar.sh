#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/instalar-dependencias.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEVA_TESTS=OFF -DEVA_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc 2>/dev/null || echo 4)" --target evaristeo
# Without arguments the game starts plainly, at the title menu, and saves the player's
# progress; any argument of the game's own is a test run that saves nothing.
exec build/evaristeo "$@"
