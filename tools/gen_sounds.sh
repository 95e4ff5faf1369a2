#!/usr/bin/env bash
# Writes the game's first samples into data/sounds/ with sox. Every sound is
# synthesised here (tones, filtered noise, envelopes), mono 16-bit at 22050 Hz
# apart from the stereo music sting; sox runs in repeatable mode, so a second
# run writes the same files.
#
# Usage: tools/gen_sounds.sh [repository root]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
out="$root/data/sounds"
mkdir -p "$out"

mono() { local name=$1; shift; sox -R -V1 -n -r 22050 -c 1 -b 16 "$out/$name.wav" "$@" || { echo "failed: $name" >&2; exit 1; }; }

# The interface: short clean tones.
mono interface_highlight synth 0.04 sine 1400 fade 0.005 0.04 0.02 vol 0.5
mono interface_select synth 0.09 sine 880:1320 fade 0.005 0.09 0.04 vol 0.6
mono interface_cancel synth 0.12 sine 700:420 fade 0.005 0.12 0.05 vol 0.6

# Ambience loops: shaped noise, faded at both ends so the seam is soft.
mono ambience_day synth 1.5 brownnoise lowpass 700 tremolo 0.7 30 fade 0.1 1.5 0.1 vol 0.5
mono ambience_night synth 1.5 brownnoise lowpass 300 synth 1.5 sine mix 4000 fade 0.1 1.5 0.1 vol 0.3
mono ambience_hum synth 1.0 sine 50 synth 1.0 sine amod 100 lowpass 400 fade 0.05 1.0 0.05 vol 0.4

# Crowds: band-passed noise murmuring at different rates.
mono crowd_murmur1 synth 1.2 pinknoise bandpass 500 300h tremolo 3 60 fade 0.1 1.2 0.1 vol 0.5
mono crowd_murmur2 synth 1.2 pinknoise bandpass 650 350h tremolo 4.5 50 fade 0.1 1.2 0.1 vol 0.5
mono crowd_angry synth 1.0 pinknoise bandpass 900 500h tremolo 7 80 overdrive 10 fade 0.05 1.0 0.05 vol 0.5

# Alarms and bells.
mono alarm synth 0.5 square 800 vol 0.3 lowpass 2500 : synth 0.5 square 600 vol 0.3 lowpass 2500
mono bell synth 1.2 sine 1000 sine 2410 fade 0 1.2 1.1 vol 0.5
mono thud synth 0.3 sine 90:40 fade 0 0.3 0.25 vol 0.8

# Objects and people.
mono door_open synth 0.35 brownnoise lowpass 900 synth 0.35 sine mix 140:180 fade 0.02 0.35 0.2 vol 0.6
mono door_close synth 0.25 brownnoise lowpass 600 synth 0.25 sine mix 120:70 fade 0 0.25 0.2 vol 0.7
mono footstep1 synth 0.08 brownnoise lowpass 1200 fade 0 0.08 0.07 vol 0.6
mono footstep2 synth 0.09 brownnoise lowpass 900 fade 0 0.09 0.08 vol 0.6
mono punch synth 0.12 whitenoise lowpass 1500 synth 0.12 sine mix 70 fade 0 0.12 0.1 vol 0.8
mono place_object synth 0.2 sine 110:60 synth 0.2 brownnoise mix fade 0 0.2 0.18 vol 0.7
mono construct_material synth 0.18 whitenoise vol 0.5 highpass 2000 fade 0.01 0.18 0.12 vol 0.8
mono water_flow synth 1.0 pinknoise highpass 1500 tremolo 9 20 fade 0.05 1.0 0.05 vol 0.3
mono electric_hum synth 0.5 sine 100 synth 0.5 square amod 50 lowpass 800 vol 0.25
mono cooker_sizzle synth 1.0 whitenoise vol 0.3 highpass 3000 tremolo 13 40 fade 0.05 1.0 0.05
mono fire_burn synth 1.0 brownnoise lowpass 500 tremolo 2 70 fade 0.05 1.0 0.05 vol 0.6
mono hiss synth 0.6 whitenoise vol 0.4 highpass 4000 fade 0 0.6 0.5

# Road vehicles: a throbbing engine loop while driving, a slower one at rest.
mono engine_moving synth 1.0 sawtooth 55 synth 1.0 brownnoise mix lowpass 600 tremolo 18 40 vol 0.4
mono engine_idle synth 1.0 sawtooth 38 synth 1.0 brownnoise mix lowpass 400 tremolo 9 50 vol 0.3

# A prisoner grumbling before he boils over, and heckling a fight.
mono prisoner_complain synth 0.8 pinknoise bandpass 300 200h tremolo 5 70 synth 0.8 sine mix 110:95 fade 0.1 0.8 0.1 vol 0.5
mono prisoner_heckle synth 0.4 pinknoise bandpass 800 400h synth 0.4 sawtooth mix 180:260 fade 0.02 0.4 0.1 vol 0.5

# The riot music: three stereo loops the game mixes by the riot's phase (a
# drum pulse, the pulse with a rising drone, a slow low drone for the calm
# after), and the stings between phases.
stereo() { local name=$1; shift; sox -R -V1 -n -r 22050 -c 2 -b 16 "$out/$name.wav" "$@" || { echo "failed: $name" >&2; exit 1; }; }
stereo riot_phase1 synth 2.0 sine 55 synth 2.0 square amod 2 lowpass 300 tremolo 4 90 vol 0.5
stereo riot_phase2 synth 2.0 sawtooth 73 synth 2.0 sine amod 4 lowpass 700 tremolo 4 60 vol 0.4
stereo riot_phase3 synth 2.0 sine 41 synth 2.0 sine mix 62 tremolo 0.5 40 vol 0.4
stereo riot_transition synth 1.2 sawtooth 110:55 synth 1.2 brownnoise mix lowpass 900 fade 0.02 1.2 0.6 vol 0.5

# The music sting on the music channels, which play stereo.
sox -R -n -r 22050 -c 2 -b 16 "$out/music_logo.wav" synth 1.0 sine 262 sine 392 fade 0.02 1.0 0.4 vol 0.4
