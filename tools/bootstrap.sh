#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12. Idempotent: when every
# package is present it does nothing. Runs apt as root, or through sudo.
set -euo pipefail

packages=(
  cmake make g++ pkg-config googletest libbenchmark-dev libpng-dev
  libgif-dev libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 wine wine32:i386
  xvfb xauth x11-apps imagemagick xdotool
  libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
  xserver-xephyr
  libx11-dev libxext-dev libxml2-utils x11-utils procps dpkg-dev xscreensaver xscreensaver-data
  g++-mingw-w64-x86-64 wine64 nsis
  libgl1:amd64 libgl1-mesa-dri:amd64 libglx-mesa0:amd64
  libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev sway grim wtype lintian
  emscripten nodejs chromium python3-websocket
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "bootstrap: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
