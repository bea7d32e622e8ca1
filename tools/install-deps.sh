#!/usr/bin/env bash
# Installs, from Debian's packages, everything Dravelin needs to build, run and test.
set -euo pipefail

packages=(
    cmake make g++ pkg-config
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev
    libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev libxtst-dev
    fonts-liberation
    libgtest-dev libbenchmark-dev
    xvfb xauth x11-utils xdotool imagemagick openbox
    clang-format
)

sudo_if_needed=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_if_needed=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ "${#missing[@]}" -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_if_needed[@]}" apt-get update
    "${sudo_if_needed[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
