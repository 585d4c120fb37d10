#!/usr/bin/env bash
# Installs from Debian's archive whatever the build and the tests need and the machine lacks.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qtbase5-dev qttools5-dev qttools5-dev-tools
    libssl-dev
    libjpeg62-turbo-dev
    fonts-dejavu-core fonts-crosextra-carlito
    libavcodec-dev libavutil-dev libswscale-dev
    dbus-daemon
    dpkg-dev file appstream desktop-file-utils
    libturbojpeg0-dev xvfb xdotool
    clang-14 libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
