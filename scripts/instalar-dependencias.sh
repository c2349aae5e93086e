#!/usr/bin/env bash
# Installs every Debian package the game, its build and its tests need.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsndfile1-dev libpng-dev nlohmann-json3-dev libx11-dev
  libgtest-dev libbenchmark-dev
  python3 python3-fonttools
  xvfb xdotool imagemagick time
  python3-numpy python3-pil abcmidi fluidsynth fluid-soundfont-gm vorbis-tools
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
