#!/usr/bin/env bash
# Runs the game: installs what is missing, builds an optimised game and starts
# it with the shipped data beside it. Arguments go to the game ("-safemode",
# "-v"). The debug log, preferences and saves go to ~/.Halvorn/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no display: DISPLAY is not set, and the game needs a desktop to open its window" >&2
  exit 1
fi
build=${HALVORN_RUN_BUILD:-build-run}
./tools/build-game.sh "$build"
exec "$build/Source/halvorn" "$@"
