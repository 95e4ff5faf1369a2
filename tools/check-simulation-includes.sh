#!/usr/bin/env bash
# The simulation must build without the renderer, the interface, the window or
# GL, and reaches the application only through its narrow query headers: lists
# every include under Source/world that reaches one, and fails if any.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
pattern='#include[[:space:]]*[<"](app(_[a-z_]+)?\.h|startup\.h|render/|interface/|dialog/|gucci/|resource/|GL/|SDL)'
if grep -rnE "$pattern" "$root/Source/world"; then
    echo "simulation files include drawing headers (above)" >&2
    exit 1
fi
