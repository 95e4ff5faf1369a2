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
# The fire hose: a steady rushing loop, the gush dying as the nozzle closes,
# and the two-tone radio chirp of a fireman taking an order.
mono hose_spray synth 1.0 whitenoise bandpass 1800 1200h tremolo 23 15 fade 0.05 1.0 0.05 vol 0.35
mono hose_off synth 0.5 whitenoise bandpass 1500 1000h fade 0 0.5 0.45 vol 0.35
mono fireman_order synth 0.07 square 900 lowpass 2500 vol 0.25 : synth 0.07 square 1300 lowpass 2500 fade 0 0.07 0.03 vol 0.25

# Road vehicles: a throbbing engine loop while driving, a slower one at rest.
mono engine_moving synth 1.0 sawtooth 55 synth 1.0 brownnoise mix lowpass 600 tremolo 18 40 vol 0.4
mono engine_idle synth 1.0 sawtooth 38 synth 1.0 brownnoise mix lowpass 400 tremolo 9 50 vol 0.3

# A prisoner grumbling before he boils over, and heckling a fight.
mono prisoner_complain synth 0.8 pinknoise bandpass 300 200h tremolo 5 70 synth 0.8 sine mix 110:95 fade 0.1 0.8 0.1 vol 0.5
mono prisoner_heckle synth 0.4 pinknoise bandpass 800 400h synth 0.4 sawtooth mix 180:260 fade 0.02 0.4 0.1 vol 0.5

# Building work: order ticks and the loops a workman makes while he builds,
# each a short pattern that repeats without a seam.
mono order_tick synth 0.06 sine 1000:1250 fade 0.003 0.06 0.03 vol 0.5
mono construct_hammer synth 0.12 whitenoise lowpass 2500 synth 0.12 sine mix 220:110 fade 0 0.12 0.11 pad 0 0.23 repeat 1 vol 0.7
mono build_wall synth 0.5 pinknoise bandpass 1800 800h tremolo 3 70 fade 0.02 0.5 0.1 norm -10
mono build_floor synth 0.08 whitenoise highpass 1500 fade 0 0.08 0.07 pad 0 0.22 repeat 1 vol 0.6
mono dig_earth synth 0.35 brownnoise highpass 300 lowpass 2500 fade 0.02 0.35 0.25 pad 0 0.25 norm -10
mono demolish synth 0.7 brownnoise lowpass 1200 tremolo 11 80 overdrive 5 fade 0.02 0.7 0.1 vol 0.5
mono mop_swish synth 0.8 pinknoise bandpass 700 500h tremolo 1.25 90 fade 0.05 0.8 0.05 norm -10
mono rake_scratch synth 0.8 whitenoise bandpass 3000 1500h tremolo 2.5 90 fade 0.05 0.8 0.05 norm -10

# Money and paperwork.
mono cash_in synth 0.07 sine 1320 vol 0.5 : synth 0.3 sine 1760 fade 0 0.3 0.28 vol 0.5
mono cash_out synth 0.2 sine 2400:1800 synth 0.2 sine mix 3100 fade 0 0.2 0.18 vol 0.35
mono stamp synth 0.15 brownnoise lowpass 800 synth 0.15 sine mix 120:60 fade 0 0.15 0.13 vol 0.8
mono research_done synth 0.25 sine 880 fade 0 0.25 0.23 vol 0.5 : synth 0.5 sine 1175 fade 0 0.5 0.48 vol 0.5
# The report screens: a sheaf of paper sliding in and out, and a tab flicked.
mono paper_slide_in synth 0.35 pinknoise highpass 1200 lowpass 6000 fade 0.12 0.35 0.15 norm -12
mono paper_slide_out synth 0.3 pinknoise highpass 900 lowpass 4500 fade 0.02 0.3 0.2 norm -14
mono paper_flick synth 0.05 whitenoise highpass 2500 fade 0 0.05 0.04 vol 0.4
# The research board: a hand slapping the desk at a refused note, the
# office's air conditioner, and three stopwatches ticking at their own pace.
mono desk_thud synth 0.18 brownnoise lowpass 500 synth 0.18 sine mix 95:55 fade 0 0.18 0.16 vol 0.8
mono aircon_hum synth 2.0 brownnoise lowpass 450 synth 2.0 sine mix 60 tremolo 0.5 15 fade 0.1 2.0 0.1 vol 0.35
mono stopwatch_tick1 synth 0.015 whitenoise highpass 3000 fade 0 0.015 0.012 pad 0 0.485 vol 0.4
mono stopwatch_tick2 synth 0.012 whitenoise highpass 3500 fade 0 0.012 0.01 pad 0 0.388 vol 0.4
mono stopwatch_tick3 synth 0.02 sine 2800 fade 0 0.02 0.018 pad 0 0.58 vol 0.35

# Searches and what they turn up.
mono search_rustle synth 0.6 pinknoise highpass 1500 tremolo 6 70 fade 0.03 0.6 0.03 norm -10
mono contraband_alert synth 0.12 square 1200 lowpass 3000 vol 0.25 : synth 0.2 square 900 lowpass 3000 fade 0 0.2 0.1 vol 0.25

# Items landing, swings and blows, and objects taking damage by what they
# are made of.
mono drop_metal synth 0.25 sine 2200:2100 synth 0.25 sine mix 3350 fade 0 0.25 0.24 vol 0.35
mono drop_soft synth 0.1 brownnoise lowpass 700 fade 0 0.1 0.09 vol 0.6
mono swing_whoosh synth 0.2 pinknoise highpass 800 fade 0.08 0.2 0.1 norm -10
mono gunshot synth 0.3 whitenoise lowpass 3000 synth 0.3 sine mix 80:40 fade 0 0.3 0.28 overdrive 20 vol 0.6
mono blade_hit synth 0.12 whitenoise highpass 2000 synth 0.12 sine mix 150 fade 0 0.12 0.11 vol 0.6
mono hit_wood synth 0.2 sine 220:180 synth 0.2 brownnoise mix lowpass 1500 fade 0 0.2 0.19 vol 0.7
mono hit_metal_solid synth 0.5 sine 620 synth 0.5 sine mix 1530 fade 0 0.5 0.48 vol 0.5
mono hit_metal_hollow synth 0.4 sine 310 synth 0.4 brownnoise mix tremolo 30 40 fade 0 0.4 0.38 vol 0.6
mono hit_composite synth 0.2 whitenoise bandpass 1500 1000h fade 0 0.2 0.18 vol 0.6

# Rooms: quiet loops that give each kind of room its character.
mono room_tone synth 1.0 brownnoise lowpass 250 fade 0.1 1.0 0.1 vol 0.3
mono machine_loop synth 0.8 sawtooth 90 synth 0.8 brownnoise mix lowpass 700 tremolo 5 50 vol 0.3
mono monitor_beep synth 0.08 sine 1000 fade 0.005 0.08 0.02 pad 0 0.92 vol 0.3

# People: effort, falls, dogs, and what prisoners do with their day.
mono grunt synth 0.2 pinknoise bandpass 250 150h synth 0.2 sawtooth mix 130:100 fade 0.02 0.2 0.1 vol 0.5
mono body_fall synth 0.4 brownnoise lowpass 500 synth 0.4 sine mix 70:35 fade 0 0.4 0.35 vol 0.8
mono dog_yelp synth 0.15 sawtooth 900:1400 bandpass 1200 800h fade 0.01 0.15 0.08 vol 0.4
mono dog_growl synth 0.4 sawtooth 90 tremolo 25 60 lowpass 600 fade 0.03 0.4 0.1 vol 0.5
# A sniffer dog: two sharp barks at a find, a longer run of barks over a
# tunnel, its sniffing, and the snarling loop while it shakes a man.
mono dog_bark synth 0.12 sawtooth 420:300 bandpass 900 700h overdrive 6 fade 0.005 0.12 0.06 pad 0 0.08 repeat 1 vol 0.5
mono dog_bark_long synth 0.12 sawtooth 380:280 bandpass 850 700h overdrive 6 fade 0.005 0.12 0.06 pad 0 0.14 repeat 3 vol 0.5
mono dog_sniff synth 0.07 pinknoise highpass 1800 fade 0.01 0.07 0.04 pad 0 0.06 repeat 3 vol 0.4
mono dog_shake synth 0.5 sawtooth 110 tremolo 12 70 synth 0.5 pinknoise mix lowpass 900 vol 0.4
mono cloth_rustle synth 0.3 pinknoise highpass 2000 tremolo 14 60 fade 0.03 0.3 0.1 norm -10
mono shout synth 0.5 sawtooth 220:280 synth 0.5 pinknoise mix bandpass 900 600h overdrive 8 tremolo 6 30 fade 0.02 0.5 0.15 vol 0.5
mono exhale synth 0.4 pinknoise bandpass 1500 1000h fade 0.05 0.4 0.3 norm -10
mono toilet_flush synth 1.0 pinknoise lowpass 1800 tremolo 4 50 fade 0.05 1.0 0.6 norm -10
mono water_trickle synth 0.8 whitenoise bandpass 2500 800h tremolo 17 50 fade 0.05 0.8 0.05 norm -10
mono creak synth 0.3 sawtooth 140:190 bandpass 600 300h tremolo 20 60 fade 0.02 0.3 0.1 norm -10
mono snore synth 1.2 brownnoise lowpass 400 tremolo 0.83 95 fade 0.1 1.2 0.1 vol 0.4
mono tv_chatter synth 1.0 pinknoise bandpass 1200 900h tremolo 3.5 70 fade 0.05 1.0 0.05 norm -10
mono pool_clack synth 0.04 whitenoise highpass 2000 synth 0.04 sine mix 2600 fade 0 0.04 0.035 pad 0.1 0.86 vol 0.5
mono weights_clank synth 0.3 sine 480 synth 0.3 sine mix 1150 fade 0 0.3 0.28 pad 0.5 0 vol 0.5
mono phone_ringback synth 0.4 sine 440 synth 0.4 sine mix 480 fade 0.01 0.4 0.01 pad 0 0.6 vol 0.25
mono click synth 0.03 whitenoise highpass 1500 fade 0 0.03 0.025 vol 0.5
mono cutlery synth 0.04 sine 3200 synth 0.04 sine mix 4700 fade 0 0.04 0.038 pad 0.05 0.31 repeat 1 vol 0.35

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
