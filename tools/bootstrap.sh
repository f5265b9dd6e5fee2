#!/usr/bin/env bash
# Installs what a make target needs on Debian 12: `bootstrap.sh run` what
# `make run` needs (the Windows cross compilers, Wine and a private X display),
# `bootstrap.sh run-linux` what `make run-linux` needs (the native libraries
# and a private X display), `bootstrap.sh` or `bootstrap.sh test` everything
# the build and the tests need. Idempotent: when every package is present it
# does nothing. Runs apt as root, or through sudo.
set -euo pipefail
target=${1:-test}

# What configuring this tree natively needs (every build renders its
# pictures with a native build of the tree).
native=(
  cmake make g++ pkg-config googletest libbenchmark-dev libpng-dev
  libgif-dev libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
  libx11-dev libxext-dev libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev libdecor-0-dev
)
display=(xvfb xauth x11-apps imagemagick xdotool x11-utils procps)
windows=(
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64
  libgl1:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
  libgl1:amd64 libgl1-mesa-dri:amd64 libglx-mesa0:amd64
)
tests=(
  clang libclang-rt-14-dev xserver-xephyr libxml2-utils dpkg-dev
  xscreensaver xscreensaver-data nsis sway grim wtype weston libdecor-0-plugin-1-cairo:amd64 lintian
  emscripten nodejs chromium python3-websocket
)

case "$target" in
  run) packages=("${native[@]}" "${display[@]}" "${windows[@]}") ;;
  run-linux) packages=("${native[@]}" "${display[@]}") ;;
  test) packages=("${native[@]}" "${display[@]}" "${windows[@]}" "${tests[@]}") ;;
  *) echo "bootstrap: unknown target $target (run, run-linux or test)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "bootstrap: installing ${missing[*]}"
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
