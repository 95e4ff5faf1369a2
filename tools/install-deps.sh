#!/usr/bin/env bash
# Installs every Debian package the game, its tests, benchmarks and CI need.
# Idempotent: apt-get skips what is already there. Run as root or with sudo.
set -euo pipefail

packages=(
  # toolchain
  build-essential g++ cmake ninja-build pkg-config git ccache
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # windowed tests: virtual X server with Mesa's software OpenGL
  xvfb xauth libgl1-mesa-dri mesa-utils
  # the whole-program tests' keys and clicks through the X server
  xdotool
  # the game's libraries
  libsdl1.2-dev libgl-dev libglu1-mesa-dev libglew-dev liblua5.1-0-dev
  libcurl4-openssl-dev libarchive-dev libtheora-dev libogg-dev libvorbis-dev
  libpng-dev zlib1g-dev nettle-dev
  # source of the generated upper-case table
  unicode-data
  # the bitmap tests' independent picture reader; the font generator and its faces
  python3-pil fonts-dejavu-core fonts-dejavu-extra
  # the sample generator (tools/gen_sounds.sh)
  sox
  # the time-lapse tests read the videos back with ffprobe and ffmpeg
  ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
