#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine to build, play and test the game.
# Idempotent: packages already present are not reinstalled, the engine build is cached
# outside the work tree, and the generated sample data is only remade when missing.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

packages=(
  cmake g++ make pkg-config clang libclang-rt-14-dev
  libbullet-dev libopenal-dev libalut-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libfreetype-dev fonts-dejavu-core
  libpng-dev libjpeg-dev zlib1g-dev libbz2-dev libgl-dev libx11-dev libxxf86vm-dev
  libgl1-mesa-dri
  xvfb xauth xdotool imagemagick x11-utils
  dpkg-dev python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The engine, rebuilt with eight texture layers per material.
"$here/scripts/build_engine.sh"

# Configure and build the game, then make the generated sample data.
engine_dir="$("$here/scripts/build_engine.sh" --print-dir)"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIRRLICHT_DIR="$engine_dir" >/dev/null
cmake --build "$here/build" -j"$(nproc)"
"$here/build/tools/make_data" "$here/data"
echo "setup: done"
