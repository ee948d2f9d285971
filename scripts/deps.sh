#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, and only those missing.
# Safe to run again and again: it does nothing once everything is present.
set -euo pipefail

packages=(
  # toolchain
  cmake ninja-build g++ clang pkg-config make libclang-rt-14-dev clang-format-14
  # engine: window, pictures, text, sound, data, network
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  rapidjson-dev libsqlite3-dev sqlite3 libcurl4-openssl-dev
  # asset generation (pictures drawn with cairo, text with the CJK fonts below)
  libcairo2-dev
  fonts-wqy-microhei fonts-arphic-ukai
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  fairy-stockfish default-jdk-headless redis-server redis-tools libhiredis-dev xvfb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps.sh: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
