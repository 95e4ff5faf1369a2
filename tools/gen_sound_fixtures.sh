#!/usr/bin/env bash
# Writes the Ogg Vorbis fixtures of the sound tests into tests/data/sound/ with
# sox (repeatable mode, so a second run writes the same files): a 1 kHz sine
# at half scale for the level checks, a six-channel tone the game refuses and
# a second of noise, long enough to span several Ogg pages.
#
# Usage: tools/gen_sound_fixtures.sh [repository root]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
out="$root/tests/data/sound"
mkdir -p "$out"
sox -R -V1 -n -r 22050 -c 1 "$out/sine_1k.ogg" synth 1.0 sine 1000 vol 0.5
sox -R -V1 -n -r 22050 -c 6 "$out/six_channels.ogg" synth 0.1 sine 440 vol 0.5
sox -R -V1 -n -r 22050 -c 1 "$out/noise.ogg" synth 1.0 whitenoise vol 0.3
