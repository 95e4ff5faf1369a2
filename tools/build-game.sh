#!/usr/bin/env bash
# Builds the player's game: the optimised Release build of the game alone.
#
#   tools/build-game.sh [build folder] [extra CMake options...]
#
# The folder defaults to HALVORN_RUN_BUILD, else build-run. CI passes
# -DHALVORN_WERROR=ON so that the player's flags compile without a warning.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/install-deps.sh
source tools/compile-cache.sh
build=${1:-${HALVORN_RUN_BUILD:-build-run}}
shift $(($# > 0 ? 1 : 0))
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVORN_TESTS=OFF -DHALVORN_BENCH=OFF "$@"
cmake --build "$build" -j "${HALVORN_JOBS:-$(nproc)}" --target halvorn
